"""Builds the qvfmt package with the shared libraries beside it, so that it needs no search path.

The libraries come from the folder named by QVFMT_LIBRARY_DIR (an install's lib folder, or a
build's), else from the libdir of the installed qv_fmt.pc.  When neither has them the package is
built without them and loads them at run time through QVFMT_LIBRARY_DIR or the system's search
path.
"""
import os
import shutil
import subprocess

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

LIBRARIES = ("qv_ch", "qv_ut", "qv_da", "qv_fmt", "qv_formatcode")


def library_dir():
    explicit = os.environ.get("QVFMT_LIBRARY_DIR")
    if explicit:
        return explicit, True
    try:
        found = subprocess.run(["pkg-config", "--variable=libdir", "qv_fmt"], check=True,
                               capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None, False
    return found or None, False


def sonames(directory):
    return [os.path.join(directory, f"lib{name}.so.1") for name in LIBRARIES]


class BuildWithLibraries(build_py):
    def run(self):
        super().run()
        directory, explicit = library_dir()
        if not directory:
            return
        paths = sonames(directory)
        missing = [p for p in paths if not os.path.isfile(p)]
        if missing:
            if explicit:
                raise SystemExit(f"QVFMT_LIBRARY_DIR lacks {', '.join(missing)}")
            return
        target = os.path.join(self.build_lib, "qvfmt")
        for path in paths:
            shutil.copyfile(path, os.path.join(target, os.path.basename(path)))


class BinaryDistribution(Distribution):
    """Marks the wheel as platform-specific: it may carry shared libraries."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithLibraries}, distclass=BinaryDistribution)
