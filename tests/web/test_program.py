"""The program in a real browser (headless Chromium, WebGL on SwiftShader),
driven as a person would, its pictures compared with the Linux build's
(room_screenshots: the program on the scripted layer with Mesa, through the
same key steps). Difference pictures are kept under --output."""

import os
import subprocess
import time

from conftest import MAX_RMS
from halden_browser import (FALLBACK_CAPTION, FIRST_TITLE, PROBE_CAPTION, REOPENED_TITLE,
                            START_CAPTION)
from pictures import Difference, scaled

# Window messages as Windows numbers them.
WM_SIZE = 0x0005
WM_ACTIVATE = 0x0006
WM_KEYDOWN = 0x0100
WM_KEYUP = 0x0101


# ---- Scenarios ----

def test_start_answered_no(s):
    """The start-up question, answered No: a 640 by 480 window titled Halden."""
    with s.page() as page:
        caption, text = page.wait_for_box(START_CAPTION)
        s.check(text == 'Would You Like To Run In Fullscreen Mode?', 'the start-up question: ' + text)
        s.check(page.box_look() == ['question', ['Yes', 'No']],
                'a question icon with Yes and No: %s' % page.box_look())
        page.answer_boxes({START_CAPTION: 'Escape'})
        first = page.boxes()[0]
        s.check(first['answer'] == 7 and first['type'] == 0x24,
                'Escape answered No to a Yes/No question box (type %#x)' % first['type'])
        s.check(page.canvas_size() == (640, 480), 'canvas %dx%d' % page.canvas_size())
        s.check(page.title() == FIRST_TITLE, 'title "%s"' % page.title())
        s.check(not page.run('return !!document.fullscreenElement;'), 'not fullscreen')
        before = page.frames()
        # Times out (and fails) unless frames go on being presented.
        page.wait_until('more frames', lambda: page.frames() > before + 10)


PICTURE_VIEWS = [('day', []), ('bump', ['B']), ('night', ['B', 'N'])]


def test_room_pictures(s):
    """The room by day, with the bump floor and by night, against Linux."""
    linux = s.linux_pictures(PICTURE_VIEWS)
    with s.page() as page:
        page.start_windowed()
        for name, steps in PICTURE_VIEWS:
            page.hold_steps(steps)
            s.compare(name, page.canvas_picture(), linux[name])


CONTROL_VIEWS = [('start', []), ('forward', ['Up:5']), ('turned', ['Right:10']),
                 ('lit', ['N']), ('unlit', ['D']), ('floor', ['B']), ('floor-back', ['B']),
                 ('back', ['Left:10', 'Down:5'])]


def test_controls(s):
    """The arrows, N, D and B change the picture as they do on Linux."""
    linux = s.linux_pictures(CONTROL_VIEWS)
    with s.page() as page:
        page.start_windowed()
        previous = None
        for name, steps in CONTROL_VIEWS:
            page.run('HaldenPage.stats.messages.length = 0;')
            page.hold_steps(steps)
            if name == 'forward':
                # Up is an extended key: bit 24; its release sets bits 30 and 31.
                keys = [tuple(m[:3]) for m in page.stats()['messages']
                        if m[0] in (WM_KEYDOWN, WM_KEYUP)]
                s.check(keys == [(WM_KEYDOWN, 0x26, 0x01000001),
                                 (WM_KEYUP, 0x26, -0x3effffff)],
                        'Up as WM_KEYDOWN and WM_KEYUP: %s' % keys)
            picture = page.canvas_picture()
            s.compare('controls-' + name, picture, linux[name])
            if previous is not None and name not in ('back',):
                s.check(Difference(picture, previous).rms > 0.01,
                        '%s (%s) changed the picture' % (name, ','.join(steps)))
            previous = picture
        # Back where it started: the same picture as at the start.
        s.check(Difference(picture, linux['start']).rms <= MAX_RMS, 'back to the starting view')


def test_fullscreen_twice(s):
    """F1 twice: fullscreen (or its fallback question) and back, titled anew."""
    lit_linux = s.linux_pictures([('lit', ['N'])])['lit']
    with s.page() as page:
        page.start_windowed()
        page.hold_steps(['N'])
        lit = page.canvas_picture()

        # Seen after the layer's own listener: the browser's help stays away.
        page.run('window.addEventListener("keydown", function (event) {'
                 '  if (event.code === "F1") window.f1Prevented = event.defaultPrevented; });')
        page.press('F1')
        def reopened():
            box = page.open_box()
            if box is not None and box[0] == FALLBACK_CAPTION:
                return 'fallback'
            if page.title() == REOPENED_TITLE and page.run(
                    'return !!document.querySelector(".halden-window.shown");'):
                return 'open'
            return None
        how = page.wait_until('the window to reopen', reopened)
        # Headless Chromium grants fullscreen to a key press; the refusal is
        # test_fullscreen_refused's.
        s.check(how == 'open', 'the browser granted fullscreen (%s)' % how)
        page.answer_boxes({})
        s.check(page.run('return !!document.fullscreenElement;'), 'fullscreen after F1')
        check_fullscreen_picture(s, page, lit_linux)
        s.check(page.title() == REOPENED_TITLE, 'title "%s"' % page.title())
        s.check(page.run('return window.f1Prevented;') is True,
                "F1's own use in the browser is prevented")

        page.press('F1')
        page.wait_until('windowed again', lambda: not page.run(
            'return !!document.fullscreenElement;') and page.run(
            'return !!document.querySelector(".halden-window.shown.resizable");'))
        page.answer_boxes({})
        s.check(page.title() == REOPENED_TITLE, 'title still "%s"' % page.title())
        s.check(page.canvas_size() == (640, 480), 'windowed canvas %dx%d' % page.canvas_size())
        again = page.canvas_picture()
        s.check(Difference(again, lit).rms <= 0.005,
                'the lit room is drawn again after two reopenings (%s)'
                % Difference(again, lit).summary())


def test_start_answered_yes(s):
    """Yes at start-up: the answer is the user activation fullscreen needs."""
    with s.page() as page:
        page.wait_for_box(START_CAPTION)
        page.answer('Return')
        def opened():
            box = page.open_box()
            if box is not None and box[0] == FALLBACK_CAPTION:
                return 'fallback'
            if box is not None and box[0] == PROBE_CAPTION:
                page.answer('Return')
            return 'open' if page.frames() > 2 else None
        how = page.wait_until('the program to draw', opened)
        s.check(how == 'open', 'the browser granted fullscreen (%s)' % how)
        page.answer_boxes({})
        s.check(page.run('return document.fullscreenElement === '
                         'document.getElementById("halden-screen");'),
                'the screen is fullscreen')
        s.check(page.run('return !!document.querySelector(".halden-window.popup.shown");'),
                'the window is a fullscreen popup')
        page.press('Escape')  # leaves the browser's fullscreen, or ends the program
        if page.stats()['status'] is None:
            page.press('Escape')
        s.check(page.wait_for_end() == 0, 'Esc ends with status 0')


def test_fullscreen_refused(s):
    """A browser that refuses fullscreen: the program's fallback question
    comes, and No at it closes the program."""
    refuse = ('Element.prototype.requestFullscreen = function () {'
              '  return Promise.reject(new TypeError("refused by the test")); };')
    with s.page(before=refuse) as page:
        page.wait_for_box(START_CAPTION)
        page.answer('Return')
        caption, text = page.wait_for_box(FALLBACK_CAPTION)
        s.check(not page.run('return !!document.fullscreenElement;'), 'not fullscreen')
        page.answer('Escape')
        page.wait_for_box('ERROR')
        s.check(page.open_box()[1] == 'Program Will Now Close.', 'No at the fallback closes')
        page.answer('Return')
        s.check(page.wait_for_end() is not None, 'the program ends')


def check_fullscreen_picture(s, page, linux):
    """Fullscreen keeps the window's 4:3 shape, with bars, drawn at the
    screen's own pixels; the program still has its 640 by 480 client area."""
    screen = page.run('var s = document.getElementById("halden-screen");'
                      'return [s.clientWidth, s.clientHeight];')
    shown = page.run('var r = document.querySelector(".halden-window.shown canvas")'
                     '.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];')
    scale = min(screen[0] / 640, screen[1] / 480)
    want = (round(640 * scale), round(480 * scale))
    s.check(abs(shown[2] - want[0]) <= 1 and abs(shown[3] - want[1]) <= 1,
            'the window fills %dx%d of the %dx%d screen at 4:3 (%s)'
            % (want + tuple(screen) + (shown,)))
    s.check(abs(shown[0] - (screen[0] - shown[2]) / 2) <= 1 and
            abs(shown[1] - (screen[1] - shown[3]) / 2) <= 1, 'centred between bars: %s' % shown)
    s.check(page.canvas_size() == want, 'the drawing buffer is %dx%d' % page.canvas_size())
    s.check(page.client_size() == (640, 480), 'the client area is %dx%d' % page.client_size())
    output = s.option('--output')
    os.makedirs(output, exist_ok=True)
    page.driver.save_screenshot(os.path.join(output, 'fullscreen-bars.png'))
    # Rendered at another size the room aliases differently, so both are
    # compared at a quarter of the window's size.
    s.compare('fullscreen', scaled(page.canvas_picture(), 160, 120), scaled(linux, 160, 120))
    return shown


def test_escape_ends(s):
    """Esc ends the program with status 0, and the page says so."""
    with s.page() as page:
        page.start_windowed()
        page.press('Escape')
        status = page.wait_for_end()
        s.check(status == 0, 'exit status %s' % status)
        s.check('exit status 0' in page.status_line(), 'the page says "%s"' % page.status_line())
        s.check(not page.run('return !!document.querySelector(".halden-window");'),
                'the window is gone')


def test_page_closed(s):
    """Closing the page asks the program to close, and it ends with status 0."""
    with s.page() as page:
        page.start_windowed()
        page.run('window.dispatchEvent(new Event("beforeunload"));')
        status = page.wait_for_end(timeout=5)
        s.check(status == 0, 'a close request ends with status %s' % status)


def test_missing_picture(s):
    """Without Pic/wall.bmp: the loader's message, then Initialization Failed., status 1."""
    with s.page() as page:
        page.wait_for_box(START_CAPTION)
        # The program opens its pictures after the question is answered; the
        # test takes one away from the page's file system meanwhile.
        page.run('FS.unlink("/Pic/wall.bmp");')
        page.answer('Escape')
        caption, text = page.wait_for_box('Error')
        s.check(text == 'Failed to open DIB file Pic/wall.bmp.\n',
                'the loader says %r' % text)
        s.check(page.box_look() == ['none', ['OK']], 'no icon, OK: %s' % page.box_look())
        page.answer('Return')
        caption, text = page.wait_for_box('ERROR')
        s.check(text == 'Initialization Failed.', 'then %r' % text)
        s.check(page.box_look() == ['exclamation', ['OK']],
                'an exclamation icon, OK: %s' % page.box_look())
        page.answer('Return')
        status = page.wait_for_end()
        s.check(status == 1, 'exit status %s' % status)
        s.check('exit status 1' in page.status_line(), 'the page says "%s"' % page.status_line())
        captions = [box['caption'] for box in page.boxes()]
        s.check(captions == [START_CAPTION, PROBE_CAPTION, 'Error', 'ERROR'],
                'the boxes, in order: %s' % captions)


def test_window_resized(s):
    """Resizing the window's frame resizes the canvas, and WM_SIZE fits the view."""
    linux = s.linux_pictures([('day', [])])
    with s.page() as page:
        page.start_windowed()
        page.run('document.querySelector(".halden-window.shown").style.width = "400px";'
                 'document.querySelector(".halden-window.shown").style.height = "300px";')
        page.wait_until('the canvas to follow', lambda: page.canvas_size() == (400, 300))
        last = page.frames()
        page.wait_until('a frame at the new size', lambda: page.frames() > last + 2)
        # Rendered at 400 by 300 the room aliases differently from a scaled
        # picture, so both are compared at a fifth of that size.
        s.compare('resized', scaled(page.canvas_picture(), 80, 60), scaled(linux['day'], 80, 60))


def test_fixed_function_probe(s):
    """The layer's OpenGL against Mesa's, case by case: the probe program
    draws the same cells in the browser and on the scripted layer."""
    native = subprocess.run([s.option('--probe')], capture_output=True, text=True, check=True).stdout
    with s.page(page='gl_probe.html') as page:
        page.wait_for_end()
        browser = '\n'.join(page.printed())
    def readings(text):
        out = {}
        for line in text.splitlines():
            fields = line.split()
            if len(fields) == 6:
                out[(fields[0], int(fields[1]), int(fields[2]))] = tuple(map(int, fields[3:]))
        return out
    mesa, web = readings(native), readings(browser)
    s.check(len(mesa) > 100 and set(mesa) == set(web),
            '%d readings on Mesa, %d in the browser' % (len(mesa), len(web)))
    worst = {}
    for key, expected in mesa.items():
        got = web.get(key)
        if got is None:
            continue
        worst[key[0]] = max(worst.get(key[0], 0), max(abs(a - b) for a, b in zip(got, expected)))
        if max(abs(a - b) for a, b in zip(got, expected)) > 2:
            s.check(False, '%s at (%d, %d): browser %s, Mesa %s' % (key + (got, expected)))
    print('largest difference per case: ' +
          ', '.join('%s %d' % entry for entry in sorted(worst.items())))


def test_page_hidden(s):
    """The page hidden (another tab in front) and shown again: the program
    waits meanwhile, then draws the room as before (minimised and restored:
    its viewport is back at 640 by 480)."""
    linux = s.linux_pictures([('day', [])])
    with s.page() as page:
        page.start_windowed()
        driver = page.driver
        page.run('window.visibilityLog = [];'
                 'document.addEventListener("visibilitychange", function () {'
                 '  visibilityLog.push([document.visibilityState, HaldenPage.stats.frames]); });')
        page.run('HaldenPage.stats.messages.length = 0;')
        first = driver.current_window_handle
        driver.switch_to.new_window('tab')
        time.sleep(1.0)
        driver.close()
        driver.switch_to.window(first)
        log = page.wait_until('the page shown again',
                              lambda: len(page.run('return visibilityLog;')) >= 2 and
                              page.run('return visibilityLog;'))
        s.check([entry[0] for entry in log[:2]] == ['hidden', 'visible'],
                'hidden, then shown: %s' % log)
        s.check(log[1][1] - log[0][1] <= 2, 'no frames while hidden (%d)' % (log[1][1] - log[0][1]))
        last = page.frames()
        page.wait_until('frames again', lambda: page.frames() > last + 3)
        # As Windows tells a window that loses the focus, is minimised and
        # restored (regaining the focus tells nothing new).
        told = [tuple(m[:3]) for m in page.stats()['messages'] if m[0] in (WM_ACTIVATE, WM_SIZE)]
        expected = [(WM_ACTIVATE, 0, 0), (WM_ACTIVATE, 0x10000, 0), (WM_SIZE, 1, 0),
                    (WM_SIZE, 0, 480 << 16 | 640), (WM_ACTIVATE, 1, 0)]
        s.check(told == expected, 'minimised and restored: %s' % told)
        s.compare('shown-again', page.canvas_picture(), linux['day'])




# Keys the page codes from the Win32 model's table, as the SDL2 layer does:
# (KeyboardEvent.code, virtual-key code, extended).
TABLE_KEYS = [('NumpadEnter', 0x0D, True), ('Semicolon', 0xBA, False),
              ('IntlBackslash', 0xE2, False), ('F13', 0x7C, False), ('F24', 0x87, False),
              ('MetaLeft', 0x5B, True), ('ControlRight', 0x11, True), ('Numpad8', 0x26, False),
              ('Digit0', 0x30, False), ('PrintScreen', 0x2C, True)]


def test_keys_from_the_model_table(s):
    """Keys beyond the program's own arrive with the model table's codes
    (the keypad without NumLock gives its navigation keys)."""
    with s.page() as page:
        page.start_windowed()
        page.run('HaldenPage.stats.messages.length = 0;')
        for code, _, _ in TABLE_KEYS:
            page.run('window.dispatchEvent(new KeyboardEvent("keydown", {code: arguments[0],'
                     ' key: ""})); window.dispatchEvent(new KeyboardEvent("keyup",'
                     ' {code: arguments[0], key: ""}));', code)
        last = page.frames()
        page.wait_until('frames after the keys', lambda: page.frames() > last + 2)
        downs = [(m[1], bool(m[2] & 0x01000000)) for m in page.stats()['messages']
                 if m[0] == WM_KEYDOWN]
        s.check(downs == [(vk, extended) for _, vk, extended in TABLE_KEYS],
                'key-downs: %s' % downs)
