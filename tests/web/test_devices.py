"""The page on a phone (Chromium's mobile emulation with touch), upright and
on its side, with its on-screen keys, and on a screen of pixel ratio 2; the
focus lost and regained with a key held. Screenshots of each are kept under
--output for a person to look at."""

import os
import time

import pytest

from halden_browser import PHONE, SHARP, START_CAPTION
from pictures import Difference, scaled, size

WM_ACTIVATE = 0x0006
WM_KEYDOWN = 0x0100
WM_KEYUP = 0x0101

LANDSCAPE = dict(PHONE, deviceMetrics=dict(PHONE['deviceMetrics'], width=851, height=393))

# Up as the keyboard gives it: an extended key; its release sets bits 30 and 31.
UP_DOWN = (WM_KEYDOWN, 0x26, 0x01000001)
UP_UP = (WM_KEYUP, 0x26, -0x3effffff)


def touch(page, kind, points):
    """A touch event through Chromium's input pipeline: points are (x, y, id)."""
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
        'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': i} for x, y, i in points]})


def centre(page, selector):
    return page.run('var r = document.querySelector(arguments[0]).getBoundingClientRect();'
                    'return [r.left + r.width / 2, r.top + r.height / 2];', selector)


def key_messages(page):
    return [tuple(m[:3]) for m in page.stats()['messages'] if m[0] in (WM_KEYDOWN, WM_KEYUP)]


def tap_box_button(page, label):
    x, y = page.run('var label = arguments[0];'
                    'var b = Array.from(document.querySelectorAll("dialog.halden-box[open] '
                    'button")).find(function (b) { return b.textContent === label; });'
                    'var r = b.getBoundingClientRect(); return [r.left + r.width / 2,'
                    ' r.top + r.height / 2];', label)
    touch(page, 'touchStart', [(x, y, 1)])
    touch(page, 'touchEnd', [])


def hold_screen_keys(page, names, frames):
    """Touches the on-screen keys named, all at once, for `frames` frames."""
    points = []
    for number, name in enumerate(names):
        x, y = centre(page, '.halden-key[data-key="%s"]' % name)
        points.append((x, y, number + 1))
        touch(page, 'touchStart', points)
    start = page.frames()
    page.wait_until('frames while held', lambda: page.frames() >= start + frames)
    touch(page, 'touchEnd', [])
    last = page.frames()
    page.wait_until('a frame after the touch', lambda: page.frames() > last + 2)


def check_layout(s, page, name):
    """Everything fits the viewport: no horizontal scrolling, the window
    whole at 4:3, keys of at least 44 CSS pixels, labelled, beside or below
    the room and not over it."""
    layout = page.run("""
        var c = document.querySelector('.halden-window.shown canvas').getBoundingClientRect();
        var keys = Array.from(document.querySelectorAll('.halden-key')).map(function (k) {
          var r = k.getBoundingClientRect();
          return [k.dataset.key, r.left, r.top, r.right, r.bottom, k.getAttribute('aria-label')];
        });
        return {scroll: document.documentElement.scrollWidth, width: window.innerWidth,
                height: window.innerHeight, canvas: [c.left, c.top, c.right, c.bottom],
                keys: keys, shown: document.body.classList.contains('keys-shown'),
                buffer: [document.querySelector('.halden-window.shown canvas').width,
                         document.querySelector('.halden-window.shown canvas').height],
                ratio: window.devicePixelRatio,
                help: document.getElementById('halden-help').textContent};""")
    left, top, right, bottom = layout['canvas']
    s.check(layout['scroll'] <= layout['width'], '%s: no horizontal scrolling (%d in %d)'
            % (name, layout['scroll'], layout['width']))
    s.check(left >= 0 and right <= layout['width'] and top >= 0 and bottom <= layout['height'],
            '%s: the window is whole in the %dx%d viewport: %s'
            % (name, layout['width'], layout['height'], layout['canvas']))
    s.check(abs((right - left) * 3 - (bottom - top) * 4) < 4, '%s: the window is 4:3' % name)
    s.check(layout['buffer'] == [round((right - left) * layout['ratio']),
                                 round((bottom - top) * layout['ratio'])],
            "%s: the drawing buffer %s has the screen's pixels" % (name, layout['buffer']))
    s.check(layout['shown'] and len(layout['keys']) == 9, '%s: the on-screen keys are shown' % name)
    for key, kl, kt, kr, kb, label in layout['keys']:
        s.check(kr - kl >= 44 and kb - kt >= 44 and label and key in label,
                '%s: key %s is %gx%g, labelled "%s"' % (name, key, kr - kl, kb - kt, label))
        s.check(kr <= left or kl >= right or kb <= top or kt >= bottom,
                '%s: key %s is off the room' % (name, key))
        s.check(0 <= kl and kr <= layout['width'] and kb <= layout['height'] + 1,
                '%s: key %s is on the screen' % (name, key))
    s.check(layout['help'].startswith('Touch and hold'), '%s: the hint says what to touch: %s'
            % (name, layout['help']))


def keep(s, page, name):
    output = s.option('--output')
    os.makedirs(output, exist_ok=True)
    page.driver.save_screenshot(os.path.join(output, name + '.png'))


def test_phone_upright(s):
    """A phone held upright: the start-up box fits and is tapped, the page
    fits, and each on-screen key does what its key does: the same messages
    as the keyboard's, and the same pictures as the Linux build's."""
    linux = s.linux_pictures([('day', []), ('lit', ['N']), ('unlit', ['N', 'D']),
                              ('bump', ['N', 'D', 'B'])])
    with s.page(mobile=PHONE) as page:
        page.wait_for_box(START_CAPTION)
        box = page.run('var r = document.querySelector("dialog.halden-box[open]")'
                       '.getBoundingClientRect(); var b = document.querySelector('
                       '"dialog.halden-box[open] button").getBoundingClientRect();'
                       'return [r.left, r.right, window.innerWidth, b.height];')
        s.check(box[0] >= 0 and box[1] <= box[2] and box[3] >= 44,
                'the box fits the screen and its buttons can be tapped: %s' % box)
        tap_box_button(page, 'No')
        page.answer_boxes({})
        check_layout(s, page, 'upright')
        keep(s, page, 'phone-upright')

        def picture():
            return scaled(page.canvas_picture(), 160, 120)
        s.compare('phone-day', picture(), scaled(linux['day'], 160, 120))
        for key, view in (('N', 'lit'), ('D', 'unlit'), ('B', 'bump')):
            page.run('HaldenPage.stats.messages.length = 0;')
            hold_screen_keys(page, [key], 1)
            code = ord(key)
            s.check(key_messages(page) == [(WM_KEYDOWN, code, 1), (WM_KEYUP, code, 0xC0000001 - (1 << 32))],
                    'a tap on %s gives its key-down and key-up: %s' % (key, key_messages(page)))
            s.compare('phone-' + view, picture(), scaled(linux[view], 160, 120))

        # Held: Up moves on, as the keyboard's Up does.
        page.run('HaldenPage.stats.messages.length = 0;')
        before = page.canvas_picture()
        hold_screen_keys(page, ['Up'], 10)
        moved = page.canvas_picture()
        s.check(key_messages(page) == [UP_DOWN, UP_UP], 'held Up: %s' % key_messages(page))
        s.check(Difference(moved, before).rms > 0.01, 'held Up moved the view')
        time.sleep(0.3)
        s.check(Difference(page.canvas_picture(), moved).rms < 0.002, 'and stopped when let go')

        # Several at once: turning while moving.
        page.run('HaldenPage.stats.messages.length = 0;')
        hold_screen_keys(page, ['Down', 'Left'], 10)
        keys = key_messages(page)
        s.check([m[:2] for m in keys] == [(WM_KEYDOWN, 0x28), (WM_KEYDOWN, 0x25),
                                          (WM_KEYUP, 0x28), (WM_KEYUP, 0x25)] or
                [m[:2] for m in keys] == [(WM_KEYDOWN, 0x28), (WM_KEYDOWN, 0x25),
                                          (WM_KEYUP, 0x25), (WM_KEYUP, 0x28)],
                'Down and Left held together: %s' % keys)
        s.check(Difference(page.canvas_picture(), moved).rms > 0.01, 'the view moved and turned')

        # Esc on a tap ends the program, and the page offers to start again.
        hold_screen_keys_end(page)
        s.check(page.wait_for_end() == 0, 'Esc ends with status 0')
        s.check(page.run('return !document.getElementById("halden-notice").hidden &&'
                         ' document.getElementById("halden-again").textContent;')
                == 'Start again', 'the page offers to start again')


def hold_screen_keys_end(page):
    x, y = centre(page, '.halden-key[data-key="Esc"]')
    touch(page, 'touchStart', [(x, y, 1)])
    time.sleep(0.2)
    touch(page, 'touchEnd', [])


SMALL = dict(PHONE, deviceMetrics=dict(PHONE['deviceMetrics'], width=320, height=480,
                                        pixelRatio=2))
LAYOUTS = [('phone-on-its-side', LANDSCAPE), ('small-phone-upright', SMALL)]


@pytest.mark.parametrize('name,profile', LAYOUTS, ids=[entry[0] for entry in LAYOUTS])
def test_phone_layouts(s, name, profile):
    """A phone on its side (the room and the keys side by side) and the
    smallest phone held upright: all of it on the screen."""
    with s.page(mobile=profile) as page:
        page.wait_for_box(START_CAPTION)
        box = page.run('var r = document.querySelector("dialog.halden-box[open]")'
                       '.getBoundingClientRect(); return [r.left, r.right, window.innerWidth];')
        s.check(box[0] >= 0 and box[1] <= box[2], '%s: the box fits: %s' % (name, box))
        tap_box_button(page, 'No')
        page.answer_boxes({})
        check_layout(s, page, name)
        keep(s, page, name)


def test_pixel_ratio_2(s):
    """At a pixel ratio of 2 the drawing buffer is 1280 by 960 while the
    program keeps its 640 by 480 client area; scaled down, its picture is the
    Linux build's."""
    linux = s.linux_pictures([('day', [])])
    with s.page(mobile=SHARP) as page:
        page.start_windowed()
        s.check(page.run('return window.devicePixelRatio;') == 2, 'a pixel ratio of 2')
        s.check(page.canvas_size() == (1280, 960), 'the drawing buffer is %dx%d'
                % page.canvas_size())
        s.check(page.client_size() == (640, 480), 'the client area is %dx%d' % page.client_size())
        picture = page.canvas_picture()
        s.check(size(picture) == (1280, 960), 'the window shows %dx%d pixels' % size(picture))
        # Drawn at twice the pixels the walls' stripes are sampled anew, so
        # both are compared at a quarter of the window's size, as other sizes are.
        s.compare('sharp', scaled(picture, 160, 120), scaled(linux['day'], 160, 120))
        keep(s, page, 'pixel-ratio-2')


def test_held_key_lets_go(s):
    """Up held while the page loses the focus (another tab in front) and let
    go there: back on the page, the picture stays still, as the page told the
    program the key went up, then that the focus went and came back."""
    with s.page() as page:
        page.start_windowed()
        driver = page.driver
        page.run('HaldenPage.stats.messages.length = 0;')
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(driver).key_down(Keys.UP).perform()
        start = page.frames()
        page.wait_until('frames with Up held', lambda: page.frames() > start + 5)
        first = driver.current_window_handle
        driver.switch_to.new_window('tab')
        ActionChains(driver).key_up(Keys.UP).perform()
        time.sleep(0.5)
        driver.close()
        driver.switch_to.window(first)
        last = page.frames()
        page.wait_until('frames again', lambda: page.frames() > last + 5)
        told = [tuple(m[:3]) for m in page.stats()['messages']
                if m[0] in (WM_KEYDOWN, WM_KEYUP, WM_ACTIVATE)]
        s.check(told[:3] == [UP_DOWN, UP_UP, (WM_ACTIVATE, 0, 0)],
                'Up went down, then up as the focus left: %s' % told)
        s.check((WM_ACTIVATE, 1, 0) in told[3:], 'active again on return: %s' % told)
        still = page.canvas_picture()
        time.sleep(0.5)
        s.check(Difference(page.canvas_picture(), still).rms < 0.002, 'the picture stays still')
