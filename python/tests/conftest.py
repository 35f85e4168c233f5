"""Where the tests find the built tree: the libraries through QVFMT_LIBRARY_DIR (build/lib of
the x86-64 build by default), and qvfmt beside them in ../bin."""
import os
import pathlib
import subprocess
import sys

import pytest

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
os.environ.setdefault("QVFMT_LIBRARY_DIR", str(SOURCE_ROOT / "build" / "lib"))
sys.path.insert(0, str(SOURCE_ROOT / "python"))


@pytest.fixture(scope="session")
def qvfmt_tool():
    """Runs the command-line formatter; returns its output lines."""
    tool = pathlib.Path(os.environ["QVFMT_LIBRARY_DIR"]).parent / "bin" / "qvfmt"
    if not tool.is_file():
        pytest.fail(f"no qvfmt at {tool}: build the x86-64 preset first")

    def run(*arguments: str) -> list:
        done = subprocess.run([str(tool), *arguments], capture_output=True, text=True, check=True)
        return done.stdout.splitlines()

    return run


@pytest.fixture(scope="session")
def qvsheet_tool():
    """Runs qvsheet on a workbook; returns its exit status, standard output (bytes) and error."""
    tool = pathlib.Path(os.environ["QVFMT_LIBRARY_DIR"]).parent / "bin" / "qvsheet"
    if not tool.is_file():
        pytest.fail(f"no qvsheet at {tool}: build the x86-64 preset first")

    def run(*arguments: str):
        done = subprocess.run([str(tool), *arguments], capture_output=True)
        return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")

    return run
