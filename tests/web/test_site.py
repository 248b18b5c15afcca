"""The site: only what the page needs, served without folder listings; a
Content-Security-Policy with no inline script and no eval, that the page
works under; no test hooks; installable; and offline after the first visit."""

import os
import re
import urllib.error
import urllib.request

from halden_browser import START_CAPTION, PageServer
from pictures import scaled

CSP_WATCH = ('window.cspViolations = [];'
             'document.addEventListener("securitypolicyviolation", function (event) {'
             '  cspViolations.push(event.violatedDirective + " " + event.blockedURI); });')


def site_folder(s):
    return os.path.join(s.option('--web-build'), 'site')


def worker_files(site):
    with open(os.path.join(site, 'halden-sw.js')) as f:
        listed = re.search(r'var FILES = \[(.*?)\];', f.read(), re.S).group(1)
    return set(re.findall(r"'([^']+)'", listed))


def test_site_holds_what_the_page_needs(s):
    site = site_folder(s)
    files = {os.path.relpath(os.path.join(root, name), site)
             for root, _, names in os.walk(site) for name in names}
    s.check(files == worker_files(site) - {'./'} | {'halden-sw.js', 'icons/halden-128.png',
                                                     'icons/halden-256.png'},
            'the site holds the files the worker keeps, its worker and the icons for '
            'installing: %s' % sorted(files))
    s.check(not any(re.search(r'CMake|ninja|\.o$|\.a$|gl_probe', name) for name in files),
            'nothing of the build: %s' % sorted(files))
    hooks = [name for name in files if name.endswith(('.js', '.html'))
             and 'haldenBeforeStart' in open(os.path.join(site, name), errors='replace').read()]
    s.check(not hooks, 'no test hook in the shipped page: %s' % hooks)
    server = PageServer(site)
    try:
        for path, wanted in (('', 200), ('icons/', 404), ('CMakeCache.txt', 404),
                             ('halden.wasm', 200)):
            try:
                with urllib.request.urlopen(server.url(path)) as response:
                    status, kind = response.status, response.headers['Content-Type']
            except urllib.error.HTTPError as error:
                status, kind = error.code, None
            s.check(status == wanted, '/%s answers %d' % (path, status))
            if path == 'halden.wasm':
                s.check(kind == 'application/wasm', 'WebAssembly served as %s' % kind)
    finally:
        server.close()


def test_content_security_policy(s):
    """The policy allows no inline script and no eval, the page has no
    inline script, and the room runs under it without a violation."""
    with open(os.path.join(site_folder(s), 'index.html')) as f:
        page_html = f.read()
    policy = re.search(r'http-equiv="Content-Security-Policy"\s+content="([^"]+)"', page_html)
    s.check(policy is not None, 'the page declares a policy')
    directives = dict((d.split()[0], d.split()[1:]) for d in policy.group(1).split(';') if d.strip())
    s.check(directives.get('script-src') == ["'self'", "'wasm-unsafe-eval'"],
            'scripts from the site only, no inline script or eval: %s' % directives.get('script-src'))
    s.check("'unsafe-inline'" not in policy.group(1) and "'unsafe-eval'" not in policy.group(1),
            'nothing unsafe allowed')
    outside_template = re.sub(r'<template.*?</template>', '', page_html, flags=re.S)
    inline = [tag for tag in re.findall(r'<script[^>]*>', outside_template) if 'src=' not in tag]
    s.check(not inline and 'style=' not in outside_template, 'no inline script or style: %s' % inline)
    with s.page(before=CSP_WATCH) as page:
        page.start_windowed()
        page.hold_steps(['N'])
        s.check(page.run('return cspViolations;') == [], 'no violations: %s'
                % page.run('return cspViolations;'))


def test_installable(s):
    """Chromium finds nothing that keeps the page from being installed: the
    manifest with its icons, and the worker."""
    with s.page() as page:
        page.start_windowed()
        page.driver.set_script_timeout(30)
        page.driver.execute_async_script(
            'var done = arguments[0]; navigator.serviceWorker.ready.then(function () { done(); });')
        errors = page.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})
        s.check(errors.get('installabilityErrors') == [], 'installability errors: %s' % errors)
        manifest = page.driver.execute_cdp_cmd('Page.getAppManifest', {})
        s.check(not manifest.get('errors'), 'the manifest parses: %s' % manifest.get('errors'))
        s.check('"orientation": "landscape"' in manifest.get('data', ''), 'landscape')
        s.check(page.run('return !!document.querySelector("link[rel=icon]") && '
                         'document.querySelector("meta[name=theme-color]").content;')
                == '#3a3d42', 'a favicon and a theme colour')


def test_offline_reload(s):
    """After one visit the worker keeps the page's files: with the server
    gone, reloading the page runs the room."""
    linux = s.linux_pictures([('day', [])])
    with s.page() as page:
        page.wait_for_box(START_CAPTION)
        page.driver.execute_async_script(
            'var done = arguments[0]; navigator.serviceWorker.ready.then(function () {'
            '  if (navigator.serviceWorker.controller) { done(); return; }'
            '  navigator.serviceWorker.addEventListener("controllerchange", function () {'
            '    done(); }); });')
        address = page.url()
        page.server.close()
        page.driver.get(address)
        page.start_windowed()
        s.check(page.run('return !!navigator.serviceWorker.controller;'),
                'the page came from the worker')
        s.compare('offline', scaled(page.canvas_picture(), 640, 480), linux['day'])
