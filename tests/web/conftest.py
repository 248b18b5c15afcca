"""The browser tests' fixtures, under pytest:

    /usr/bin/python3 -m pytest tests/web --web-build build/web \
        --reference-tool build/ci/tools/room_screenshots --source . \
        --output build/ci/tests/web/pictures --probe build/ci/tests/webgl/gl_probe

`s` is one scenario's checks: each check is noted and the scenario fails at
its end when any failed, so that one fault does not hide the next. The whole
run exits 77 (skipped) when the web build has not been made."""

import os
import subprocess
import sys
import tempfile

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_browser import HaldenPage  # noqa: E402
from pictures import Difference, read_picture, size, write_picture  # noqa: E402

# A browser picture matches the Linux one when it is this close (fractions
# of full scale): rasterisation and filtering differ a little between
# SwiftShader and Mesa, mostly along edges.
MAX_RMS = 0.02
MAX_BLOCK = 0.25


def pytest_addoption(parser):
    parser.addoption('--web-build', required=True)
    parser.addoption('--reference-tool', help='room_screenshots of a native build')
    parser.addoption('--source', help='the folder holding Pic/')
    parser.addoption('--output', default=tempfile.gettempdir())
    parser.addoption('--probe', help='the fixed-function probe built for the scripted layer')


def pytest_sessionstart(session):
    build = session.config.getoption('--web-build')
    if not os.path.exists(os.path.join(build, 'site', 'index.html')):
        print('skipped: no web build at %s (cmake --preset web && cmake --build --preset web)'
              % build)
        pytest.exit('no web build', returncode=77)


class Scenario:
    def __init__(self, config, name):
        self.config = config
        self.name = name
        self.failures = []

    def option(self, name):
        return self.config.getoption(name)

    def check(self, condition, message):
        if condition:
            print('ok: ' + message)
        else:
            print('FAILED: ' + message)
            self.failures.append(message)
        return condition

    def page(self, **options):
        return HaldenPage(self.option('--web-build'), **options)

    def linux_pictures(self, views):
        """Renders the views on Linux; returns {name: picture}."""
        folder = tempfile.mkdtemp(prefix='halden-linux-')
        specs = ['%s=%s' % (name, ','.join(steps)) for name, steps in views]
        subprocess.run([self.option('--reference-tool'), folder, self.option('--source')] + specs,
                       check=True, stdout=subprocess.DEVNULL)
        return {name: read_picture(os.path.join(folder, name + '.png')) for name, _ in views}

    def compare(self, name, browser, linux):
        """Checks a browser picture against the Linux one and keeps both and
        their difference under the output folder."""
        output = self.option('--output')
        os.makedirs(output, exist_ok=True)
        write_picture(browser, os.path.join(output, name + '-browser.png'))
        write_picture(linux, os.path.join(output, name + '-linux.png'))
        if browser.shape != linux.shape:
            self.check(False, '%s: browser picture %dx%d, Linux %dx%d'
                       % ((name,) + size(browser) + size(linux)))
            return None
        difference = Difference(browser, linux)
        write_picture(difference.picture(), os.path.join(output, name + '-difference.png'))
        self.check(difference.rms <= MAX_RMS and difference.largest_block <= MAX_BLOCK,
                   '%s matches Linux: %s' % (name, difference.summary()))
        return difference


@pytest.fixture
def s(request):
    scenario = Scenario(request.config, request.node.name)
    yield scenario
    if scenario.failures:
        pytest.fail('%d check(s) failed: %s' % (len(scenario.failures),
                                                '; '.join(scenario.failures)), pytrace=False)
