#!/usr/bin/python3
"""The program in headless Chromium (WebGL on SwiftShader): frames per second
with the lights off and on, the time from navigation to the first frame, the
first frame again from the service worker's cache, and the size a browser
downloads.

    bench/web_bench.py [--web-build build/web] [--profile desktop|phone]
                       [--seconds 5] [--runs 3]

desktop is a 1024 by 800 window at a pixel ratio of 1; phone is Chromium's
mobile emulation of a 393 by 851 phone (pixel ratio 2.75, touch) with the
CPU slowed four times (Emulation.setCPUThrottlingRate). Frames are paced to
the display (requestAnimationFrame; 60 a second in headless Chromium), so the
rate says whether the program keeps up; "frame work" is the time the program
runs between one frame and the next (the vertex stage, the draws and the
controls), which says how much room is left. The first frame is timed from
the start of the navigation; the time the start-up question waits for its
answer (given as soon as it shows) is left out. "cached" is the same after a
second navigation, served by the page's worker.

Targets: 60 frames a second with the lights on at the phone profile; the
first frame within 1.5 s there; from the cache within 0.5 s at the desktop
profile; the download, gzip-compressed, at most 250 KB.
"""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))

from halden_browser import (CHROMEDRIVER, PHONE, START_CAPTION, HaldenPage,  # noqa: E402
                            PageServer, chromium_options)
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

# What the page fetches on a first visit (its worker keeps the same for use
# offline).
DOWNLOADED = ('index.html', 'halden-page.js', 'halden.css', 'halden.js', 'halden.wasm',
              'halden.data', 'halden.webmanifest', 'halden-sw.js', 'icons/halden-32.png')

PROFILES = {'desktop': {}, 'phone': {'mobile': PHONE, 'cpu_slowdown': 4}}


def download_size(web_build):
    rows = []
    for name in DOWNLOADED:
        with open(os.path.join(web_build, 'site', name), 'rb') as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def measure_rate(page, seconds):
    """Frames presented per second over `seconds`, and the mean frame work."""
    before = page.stats()
    start = time.monotonic()
    time.sleep(seconds)
    after = page.stats()
    elapsed = time.monotonic() - start
    frames = after['frames'] - before['frames']
    busy = after['busyMilliseconds'] - before['busyMilliseconds']
    busy_frames = after['busyFrames'] - before['busyFrames']
    return frames / elapsed, busy / busy_frames if busy_frames else float('nan')


def first_frame(page):
    """Milliseconds from navigation to the first frame, box waits left out."""
    page.wait_for_box(START_CAPTION)
    page.answer('Escape')
    page.answer_boxes({})
    timing = page.run('return {first: HaldenPage.stats.firstFrameAt,'
                      ' boxes: HaldenPage.stats.boxMilliseconds};')
    return timing['first'] - timing['boxes']


def floor_rate(profile, buffer, seconds):
    """Frames per second of the bare page at this profile and buffer size."""
    server = PageServer(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'web_floor'))
    folder = tempfile.mkdtemp(prefix='halden-floor-')
    driver = None
    try:
        options = chromium_options(folder, PROFILES[profile].get('mobile'))
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        if PROFILES[profile].get('cpu_slowdown'):
            driver.execute_cdp_cmd('Emulation.setCPUThrottlingRate',
                                   {'rate': PROFILES[profile]['cpu_slowdown']})
        driver.get(server.url('index.html?width=%d&height=%d' % tuple(buffer)))
        time.sleep(1.5)
        error = driver.execute_script('return window.floorError || null;')
        if error:
            raise RuntimeError('the floor page failed: %s' % error)
        before = driver.execute_script('return window.floorFrames;')
        start = time.monotonic()
        time.sleep(seconds)
        after = driver.execute_script('return window.floorFrames;')
        return (after - before) / (time.monotonic() - start)
    finally:
        if driver is not None:
            driver.quit()
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


def one_run(web_build, seconds, profile):
    with HaldenPage(web_build, **PROFILES[profile]) as page:
        first = first_frame(page)
        time.sleep(1.0)  # let the start settle
        off = measure_rate(page, seconds)
        page.hold_steps(['N'])
        time.sleep(0.5)
        on = measure_rate(page, seconds)
        buffer = page.run('var c = document.querySelector(".halden-window canvas");'
                          ' return [c.width, c.height];')
        # Again, with the page's files from the worker's cache.
        page.driver.execute_async_script(
            'var done = arguments[0]; navigator.serviceWorker.ready.then(function () {'
            '  if (navigator.serviceWorker.controller) { done(); return; }'
            '  navigator.serviceWorker.addEventListener("controllerchange", function () {'
            '    done(); }); });')
        page.press('Escape')
        page.wait_for_end()
        page.reload()
        cached = first_frame(page)
    return first, cached, off, on, buffer, floor_rate(profile, buffer, seconds)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--web-build', default=os.path.join(here, '..', 'build', 'web'))
    parser.add_argument('--profile', choices=sorted(PROFILES), default='desktop')
    parser.add_argument('--seconds', type=float, default=5.0)
    parser.add_argument('--runs', type=int, default=3)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.web_build, 'site', 'index.html')):
        print('no web build at %s: cmake --preset web && cmake --build --preset web'
              % args.web_build)
        return 2

    print('Download (bytes as served, and gzip -9):')
    total = [0, 0]
    for name, size, packed in download_size(args.web_build):
        print('  %-18s %9d  %9d' % (name, size, packed))
        total[0] += size
        total[1] += packed
    print('  %-18s %9d  %9d' % ('total', total[0], total[1]))

    print('Profile: %s' % args.profile)
    firsts, cacheds, rates_off, rates_on, work_off, work_on, floors = [], [], [], [], [], [], []
    for run in range(args.runs):
        first, cached, off, on, buffer, floor = one_run(args.web_build, args.seconds,
                                                        args.profile)
        floors.append(floor)
        firsts.append(first)
        cacheds.append(cached)
        rates_off.append(off[0])
        rates_on.append(on[0])
        work_off.append(off[1])
        work_on.append(on[1])
        print('run %d: first frame %.0f ms after navigation, %.0f ms from the cache; '
              'lights off %.1f frames/s (frame work %.2f ms), lights on %.1f frames/s (%.2f ms); '
              'buffer %dx%d, floor %.1f frames/s'
              % (run + 1, first, cached, off[0], off[1], on[0], on[1], buffer[0], buffer[1],
                 floor))
    print('median: first frame %.0f ms, from the cache %.0f ms (box waits left out); '
          'lights off %.1f frames/s, frame work %.2f ms; lights on %.1f frames/s, '
          'frame work %.2f ms'
          % (statistics.median(firsts), statistics.median(cacheds),
             statistics.median(rates_off), statistics.median(work_off),
             statistics.median(rates_on), statistics.median(work_on)))
    print('floor (a bare page, one textured layer over the same buffer): %.1f frames/s; '
          'lights on at %.0f%% of it' % (statistics.median(floors),
                                        100 * statistics.median(rates_on) /
                                        statistics.median(floors)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
