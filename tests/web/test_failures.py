"""Failures said plainly, with a way back: a file of the page that does not
come, comes with an error status or is cut short; a browser without WebGL 2;
an uncaught error or an abort in the program; the program ended; the WebGL
context taken away, given back or not. Each notice's screenshot is kept
under --output."""

import os

import pytest

from halden_browser import START_CAPTION
from pictures import Difference


def notice(page):
    """(text, button label) of the page's notice, or None while it is hidden."""
    return page.run('var n = document.getElementById("halden-notice");'
                    'return n.hidden ? null : [document.getElementById("halden-notice-text")'
                    '.textContent, document.getElementById("halden-again").textContent,'
                    ' n.getAttribute("role")];')


def keep(s, page, name):
    output = s.option('--output')
    os.makedirs(output, exist_ok=True)
    page.driver.save_screenshot(os.path.join(output, name + '.png'))


def again(s, page, label):
    """The notice's button starts the page afresh: the start-up question comes."""
    page.run('HaldenPage.stats.boxes.length = 0;')
    page.run('document.getElementById("halden-again").click();')
    page.wait_for_box(START_CAPTION)
    s.check(page.open_box()[0] == START_CAPTION, '%s: the start-up question again' % label)


DOWNLOADS = [
    ('data-missing', 'halden.data', ('status', 404),
     "halden.data (the room's pictures) could not be downloaded: the server answered 404"),
    ('wasm-error', 'halden.wasm', ('status', 500),
     "halden.wasm (the program's WebAssembly) could not be downloaded: the server answered 500"),
    ('script-missing', 'halden.js', ('status', 404),
     "halden.js (the program's script) could not be downloaded: the server answered 404"),
    ('data-cut-short', 'halden.data', ('cut', 300000),
     "halden.data (the room's pictures) was cut short"),
    ('wasm-cut-short', 'halden.wasm', ('cut', 40000),
     "halden.wasm (the program's WebAssembly) was cut short"),
]


@pytest.mark.parametrize('name,file,fault,says', DOWNLOADS, ids=[d[0] for d in DOWNLOADS])
def test_download_fails(s, name, file, fault, says):
    """The page names what failed and offers to try again, which works once
    the file comes."""
    with s.page(faults={file: fault}) as page:
        shown = page.wait_until('the notice', lambda: notice(page))
        s.check(shown[0].startswith('Halden could not be loaded: ' + says),
                'the page says: %s' % shown[0])
        s.check(shown[1] == 'Try again' and shown[2] == 'alert', 'it offers: %s' % shown[1])
        s.check(page.open_box() is None and page.frames() == 0, 'the program did not start')
        keep(s, page, 'failure-' + name)
        page.server.faults.clear()
        again(s, page, name)


def test_progress_bar(s):
    """While loading, a bar over what is downloaded; gone once the program runs."""
    site = os.path.join(s.option('--web-build'), 'site')
    total = sum(os.path.getsize(os.path.join(site, f)) for f in ('halden.wasm', 'halden.data'))
    with s.page() as page:
        page.wait_for_box(START_CAPTION)
        bar = page.run('var p = document.getElementById("halden-progress");'
                       'return [p.max, p.value, p.hidden];')
        s.check(bar == [total, total, True], 'the bar counted %s of %d bytes, then went' % (bar, total))


def test_without_webgl2(s):
    """The program's own box, then the page says the browser lacks WebGL 2
    and what to try."""
    with s.page(flags=['--disable-webgl2']) as page:
        page.wait_for_box(START_CAPTION)
        page.answer('Escape')
        caption, text = page.wait_for_box('ERROR')
        s.check(text == "Can't Create A GL Rendering Context.", 'the program says %r' % text)
        page.answer('Return')
        page.wait_for_end()
        shown = page.wait_until('the notice', lambda: notice(page))
        s.check('does not offer WebGL 2' in shown[0] and 'Try a recent' in shown[0],
                'the page says: %s' % shown[0])
        s.check(shown[1] == 'Try again', 'it offers: %s' % shown[1])
        keep(s, page, 'failure-no-webgl2')


STOPS = [
    # The program's memory taken away: the next key message cannot be
    # written into it (a TypeError in the page's own script, which the
    # browser reports in full, unlike an error from the test's script).
    ('uncaught-error', 'HEAP32 = null;', "properties of null"),
    ('abort', 'setTimeout(function () { abort("an abort put in by the test"); });',
     'an abort put in by the test'),
]


@pytest.mark.parametrize('name,fault,reason', STOPS, ids=[d[0] for d in STOPS])
def test_program_stops(s, name, fault, reason):
    """The page says the program stopped unexpectedly, with the reason, and
    offers a restart."""
    with s.page() as page:
        page.start_windowed()
        page.run(fault)
        page.press('Up')
        shown = page.wait_until('the notice', lambda: notice(page))
        s.check(shown[0].startswith('Halden stopped unexpectedly: ') and reason in shown[0],
                'the page says: %s' % shown[0])
        s.check(shown[1] == 'Restart', 'it offers: %s' % shown[1])
        frames = page.frames()
        page.wait_until('a moment', lambda: page.frames() >= frames, timeout=1)
        keep(s, page, 'failure-' + name)
        again(s, page, name)


def test_start_again(s):
    """After Esc the page offers to start the program again."""
    with s.page() as page:
        page.start_windowed()
        page.press('Escape')
        s.check(page.wait_for_end() == 0, 'ended with status 0')
        shown = page.wait_until('the notice', lambda: notice(page))
        s.check(shown[:2] == ['Halden has ended.', 'Start again'], 'the page offers: %s' % shown)
        keep(s, page, 'ended')
        again(s, page, 'ended')


# Takes the WebGL context of the program's window away through the browser's
# WEBGL_lose_context (getContext hands back the context the layer made), and
# notes in the page what the canvas went through. With `give_back`, asks for
# it back in a later task: the browser refuses a restore from inside the
# lost event itself.
LOSE_CONTEXT = """
    var canvas = document.querySelector('.halden-window.shown canvas');
    var gl = canvas.getContext('webgl2');
    var lose = gl.getExtension('WEBGL_lose_context');
    var seen = window.haldenLoss = {lost: 0, lostWhileLost: false, restored: 0,
                                    framesAtRestore: null};
    canvas.addEventListener('webglcontextlost', function () {
      seen.lost += 1;
      seen.lostWhileLost = gl.isContextLost();
      if (%s) {
        setTimeout(function () { lose.restoreContext(); }, 0);
      }
    });
    canvas.addEventListener('webglcontextrestored', function () {
      seen.restored += 1;
      seen.framesAtRestore = HaldenPage.stats.frames;
    });
    lose.loseContext();
"""


def lose_context(page, give_back):
    page.run(LOSE_CONTEXT % ('true' if give_back else 'false'))


def loss(page):
    return page.run('return window.haldenLoss || null;')


def test_context_lost_and_restored(s):
    """The browser takes the WebGL context away and gives it back: the layer
    makes the room again, the picture is the one before, the program goes on
    without knowing and the page says nothing."""
    steps = ['Up:5', 'Right:10']
    linux = s.linux_pictures([('moved', steps)])['moved']
    with s.page() as page:
        page.start_windowed()
        page.hold_steps(steps)
        before = page.canvas_picture()
        lose_context(page, give_back=True)
        page.wait_until('the context back', lambda: (loss(page) or {}).get('restored'),
                        timeout=10)
        seen = loss(page)
        s.check(seen['lost'] == 1 and seen['lostWhileLost'],
                'the canvas lost its context (%s)' % seen)
        s.check(seen['restored'] == 1, 'and had it back (%s)' % seen)
        restored_at = seen['framesAtRestore']
        # Times out (and fails) unless the program presents frames again.
        page.wait_until('frames after the restore', lambda: page.frames() > restored_at + 10)
        s.check(not page.run('return document.querySelector(".halden-window.shown canvas")'
                             '.getContext("webgl2").isContextLost();'),
                'the context is no longer lost')
        after = page.canvas_picture()
        s.compare('context-restored', after, linux)
        difference = Difference(after, before)
        s.check(difference.rms < 0.002, 'the picture is the one before: %s' % difference.summary())
        s.check(page.stats()['status'] is None, 'the program goes on')
        s.check(notice(page) is None, 'no notice: %s' % notice(page))


def test_context_lost_for_good(s):
    """The context never comes back: within a few seconds the page says the
    picture is gone, and Restart loads the page afresh."""
    with s.page() as page:
        page.start_windowed()
        lose_context(page, give_back=False)
        shown = page.wait_until('the notice', lambda: notice(page), timeout=10)
        seen = loss(page)
        s.check(seen['lost'] == 1 and seen['restored'] == 0,
                'the context was lost and not given back (%s)' % seen)
        s.check(shown[0].startswith('Halden can no longer draw: ')
                and 'WebGL context' in shown[0] and 'did not give it back' in shown[0],
                'the page says: %s' % shown[0])
        s.check(shown[1] == 'Restart' and shown[2] == 'alert', 'it offers: %s' % shown[1:])
        keep(s, page, 'failure-context-lost')
        again(s, page, 'context-lost')
        s.check(loss(page) is None, 'a fresh page: the test\'s notes went with the old one')
