"""The program the package tests of exe_resources.py look at, given by CTest."""
import pathlib

import pytest


def pytest_addoption(parser):
    parser.addoption("--program", type=pathlib.Path, help="halden.exe, or a zip that ships it")
    parser.addoption("--bits", choices=["32", "64"], help="the program's word size")
    parser.addoption("--project-version", help="the project's version, as 1.2.3")
    parser.addoption("--ico", type=pathlib.Path, help="packaging/icons/halden.ico")


@pytest.fixture(scope="session")
def options(request):
    values = {name: request.config.getoption(option) for name, option in (
        ("program", "--program"), ("bits", "--bits"), ("version", "--project-version"),
        ("ico", "--ico"))}
    missing = [name for name, value in values.items() if value is None]
    if missing:
        pytest.fail(f"not given: {', '.join(missing)}")
    return values
