"""The package's build backend (PEP 517), with the standard library alone.

A pip install needs nothing from an index (none is reached offline) and writes nothing into the
source tree: the wheel is made straight from the package's files, with the shared libraries
beside them when they are found: in the folder named by QVFMT_LIBRARY_DIR (an install's lib
folder, or a build's), else in the libdir of the installed qv_fmt.pc.  Without them the package
loads them at run time through QVFMT_LIBRARY_DIR or the system's search path.
"""
import base64
import hashlib
import os
import re
import subprocess
import sysconfig
import zipfile

ROOT = os.path.dirname(os.path.abspath(__file__))
PACKAGE = "qvfmt"
# Loaded in this order by the package (see qvfmt/_library.py); the last two are optional.
LIBRARIES = ("qv_ch", "qv_ut", "qv_da", "qv_fmt", "qv_formatcode", "qv_sheet")
OPTIONAL_LIBRARIES = ("qv_sheet",)
SONAME_VERSION = "1"


def _project():
    """name, version, description and requires-python of pyproject.toml's [project]."""
    with open(os.path.join(ROOT, "pyproject.toml"), encoding="utf-8") as f:
        text = f.read()
    table = text.split("[project]", 1)[1].split("\n[", 1)[0]
    fields = dict(re.findall(r'^([\w-]+)\s*=\s*"([^"]*)"', table, re.M))
    return fields


def _library_dir():
    explicit = os.environ.get("QVFMT_LIBRARY_DIR")
    if explicit:
        return explicit, True
    try:
        found = subprocess.run(["pkg-config", "--variable=libdir", "qv_fmt"], check=True,
                               capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None, False
    return found or None, False


def _libraries():
    """(path, name in the wheel) of each library to carry, or none when they are not all there."""
    directory, explicit = _library_dir()
    if not directory:
        return []
    found, missing = [], []
    for name in LIBRARIES:
        path = os.path.join(directory, f"lib{name}.so.{SONAME_VERSION}")
        if os.path.isfile(path):
            found.append((path, f"{PACKAGE}/{os.path.basename(path)}"))
        elif name not in OPTIONAL_LIBRARIES:
            missing.append(path)
    if missing:
        if explicit:
            raise SystemExit(f"QVFMT_LIBRARY_DIR lacks {', '.join(missing)}")
        return []
    return found


def _package_files():
    base = os.path.join(ROOT, PACKAGE)
    for name in sorted(os.listdir(base)):
        if name.endswith(".py") or name == "py.typed":
            yield os.path.join(base, name), f"{PACKAGE}/{name}"


def _tag(has_libraries):
    if not has_libraries:
        return "py3-none-any"
    return "py3-none-" + re.sub(r"[-.]", "_", sysconfig.get_platform())


def _metadata(project):
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    return (f"Metadata-Version: 2.1\nName: {project['name']}\nVersion: {project['version']}\n"
            f"Summary: {project['description']}\n"
            f"Requires-Python: {project.get('requires-python', '>=3')}\n"
            f"Description-Content-Type: text/markdown\n\n{readme}")


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}\n"


def _dist_info(project):
    return f"{project['name']}-{project['version']}.dist-info"


def get_requires_for_build_wheel(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    project = _project()
    info = os.path.join(metadata_directory, _dist_info(project))
    os.makedirs(info, exist_ok=True)
    with open(os.path.join(info, "METADATA"), "w", encoding="utf-8") as f:
        f.write(_metadata(project))
    return _dist_info(project)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    libraries = _libraries()
    tag = _tag(bool(libraries))
    info = _dist_info(project)
    name = f"{project['name']}-{project['version']}-{tag}.whl"
    record = []
    with zipfile.ZipFile(os.path.join(wheel_directory, name), "w", zipfile.ZIP_DEFLATED) as wheel:
        def add(arcname, data, mode=0o644):
            entry = zipfile.ZipInfo(arcname, date_time=(2020, 1, 1, 0, 0, 0))
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
            record.append(_record_line(arcname, data))

        for path, arcname in list(_package_files()) + libraries:
            with open(path, "rb") as f:
                add(arcname, f.read(), 0o755 if arcname.endswith(f".so.{SONAME_VERSION}")
                    else 0o644)
        add(f"{info}/METADATA", _metadata(project).encode("utf-8"))
        add(f"{info}/WHEEL", (f"Wheel-Version: 1.0\nGenerator: {PACKAGE}-wheel-builder\n"
                              f"Root-Is-Purelib: {'false' if libraries else 'true'}\n"
                              f"Tag: {tag}\n").encode())
        record.append(f"{info}/RECORD,,\n")
        wheel.writestr(f"{info}/RECORD", "".join(record))
    return name
