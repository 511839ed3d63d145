#!/usr/bin/env python3
"""The browser build end to end, in headless Chromium.

Opens build-web/site's page served from localhost (its loading bar watched on a slowed connection), clicks
through the start-up page into the hall and the tool room, presses a key, and compares screenshots of the
canvas with the headless player's frames of the same moments (the page records its inputs at their game
times; critterbet-play replays them with the same seed). Then it reloads the page and finds the tool it
collected still on the tool bar. On the way it checks that the game's sound reached Web Audio, that a hidden
tab holds game time, that a click on a scaled canvas lands on the picture where it was aimed, and that the
console stayed clean. It also prints the page's start-up times and frame rate (measurements, not checks).

Then the page as families meet it: a reload and a closed tab do not ask the safe-mode question and a killed
renderer does; a save that fails is said; a tablet's taps and drags reach the game and a swipe does not
leave the page; a phone held upright is asked to turn; storage that is blocked, throws or is missing is said
while the game plays; and each broken file (the content pack missing, cut short or reset, the program
missing or cut, the pack's loader missing) ends in its message with a "Try again" button.

    tests/web/e2e.py [--site build-web/site] [--game build/game] [--keep DIR]
Exit status 0 when every check passed.
"""
import argparse
import functools
import http.server
import json
import math
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, ProtocolError, differing_pixels, read_png  # noqa: E402

PICTURE = (800, 600)
PAGE = (800, 632)  # the picture at 1:1 above the page's bar
TOOL_BAR = (0, 480, 800, 600)
SEED = 4242
# Pixels that may differ between the page's picture and the player's frame (scaling only: both are 1:1 here).
FEW_PIXELS = 50


class Failure(Exception):
    pass


# The site with one file broken, served below /broken/NAME/: the file, what is wrong with it, and the words
# the page's message says.
BROKEN = {
    "pack-missing": ("game.data", "missing", "could not be found"),
    "pack-cut": ("game.data", "cut", "stopped downloading"),
    "pack-reset": ("game.data", "reset", "stopped downloading"),
    "wasm-missing": ("critterbet.wasm", "missing", "could not be found"),
    "wasm-cut": ("critterbet.wasm", "short", "arrived damaged"),
    "loader-missing": ("game.data.js", "missing", "could not be found"),
}

# Storage as a browser may offer it, put in place before the page's own scripts run.
STORAGE = {
    "site data blocked": """
        Object.defineProperty(window, 'localStorage', {get: function () {
            throw new DOMException('Access is denied for this document.', 'SecurityError'); }});
        IDBFactory.prototype.open = function () {
            var request = {};
            setTimeout(function () {
                request.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
                request.onerror.call(request, {preventDefault: function () {}});
            });
            return request;
        };""",
    "storage throwing": """
        IDBFactory.prototype.open = function () { throw new DOMException('The operation is insecure.', 'SecurityError'); };""",
    "no indexedDB": """
        Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});""",
}


def serve(site):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            parts = self.path.split("?")[0].split("/")
            if len(parts) >= 4 and parts[1] == "broken" and parts[2] in BROKEN:
                name, how, _ = BROKEN[parts[2]]
                self.path = "/" + "/".join(parts[3:])
                if parts[3:] == [name]:
                    return self.broken(name, how)
            return super().do_GET()

        def broken(self, name, how):
            if how == "missing":
                return self.send_error(404)
            with open(os.path.join(site, name), "rb") as f:
                data = f.read()
            if how == "short":  # a file cut on the server: its length says so
                data = data[:len(data) // 2]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(name))
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if how == "short":
                self.wfile.write(data)
                return
            self.wfile.write(data[:len(data) // 3])
            self.wfile.flush()
            time.sleep(0.2)
            if how == "reset":  # the connection reset: closed with nothing lingering
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            self.connection.close()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=site))
    server.handle_error = lambda *args: None  # the broken connections are meant
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def open(self, reload=False, url=None):
        """Opens (or reloads) the page up to its start-up window: "prompt", "safemode" or "failed"."""
        if reload:
            self.b.call("Page.reload")
        else:
            self.b.call("Page.navigate", url=url or self.url)
        return self.b.wait_for(
            "(function(){for (var id of ['prompt','safemode','failed']) {var e=document.getElementById(id);"
            " if (e && !e.hidden && !document.getElementById('startup').hidden) return id;} return null;})()",
            timeout=60, what="the start-up page")

    def state(self):
        return json.loads(self.b.evaluate("Module.ccall('cb_startup_state','string',[],[])"))

    def presses(self):
        return [tuple(map(int, line.split()[1:3])) for line in self.session().splitlines() if line.startswith("press")]

    def moves(self):
        return [tuple(map(int, line.split()[1:3])) for line in self.session().splitlines() if line.startswith("move")]

    def on_page(self, x, y):
        """Where the picture's point (x, y) is on the page, the canvas scaled with its aspect kept."""
        return self.b.evaluate(
            "(function(){var r=document.getElementById('screen').getBoundingClientRect();"
            " var s=Math.min(r.width/800, r.height/600);"
            " return [r.left+(r.width-800*s)/2+(%f+0.5)*s, r.top+(r.height-600*s)/2+(%f+0.5)*s];})()" % (x, y))

    def persisted(self, since):
        """Waits until the storage was written after the count since, and nothing is waiting to be written."""
        self.b.wait_for("Module.cbPersisted > %d && !Module.cbPersistPending()" % since, what="the storage written")

    def playing_and_stored(self):
        """Opens the page and plays until the game's start (crash marker "On") is in the storage."""
        shown = self.open()
        if shown != "prompt":
            raise Failure("the page opened on %s where the start-up prompt was expected" % shown)
        before = self.b.evaluate("Module.cbPersisted || 0")
        self.play(age_group=False)
        self.wait_game(300)
        self.persisted(before)

    def play(self, age_group):
        """Clicks Play (and the age group); the times since the page was opened: the click, the first frame."""
        clicked_ms = self.b.evaluate("performance.now()")
        self.b.click_element("#play")
        if age_group:
            self.b.click_element("#agegroup button[type=submit]")
        first_frame_ms = self.b.wait_for("Module.cbFirstFrameMs", what="the first frame")
        return clicked_ms, first_frame_ms

    def loading_times(self):
        """When the program and the content pack had arrived, and the start-up page was ready, in ms since
        the page was opened."""
        return self.b.evaluate(
            "(function(){var t={}; for (var e of performance.getEntriesByType('resource'))"
            " t[e.name.split('/').pop()] = Math.round(e.responseEnd);"
            " return [t['critterbet.wasm'], t['game.data'], Math.round(Module.cbReadyMs)];})()")

    def game_ms(self):
        return self.b.evaluate("Module.ccall('cb_game_ms','number',[],[])")

    def wait_game(self, ms):
        target = self.game_ms() + ms
        self.b.wait_for("Module.ccall('cb_game_ms','number',[],[]) >= %d" % target, timeout=30 + ms / 1000,
                        what="%d ms of game time" % ms)

    def click(self, x, y, then_ms):
        self.b.click(x, y)
        self.wait_game(then_ms)

    def key(self, text, then_ms):
        self.b.call("Input.dispatchKeyEvent", type="keyDown", key=text, text=text)
        self.b.call("Input.dispatchKeyEvent", type="keyUp", key=text)
        self.wait_game(then_ms)

    def hidden(self, hidden):
        """The page as the browser reports it when its tab is hidden or shown again."""
        self.b.evaluate(("Object.defineProperty(document, 'hidden', {value: true, configurable: true});" if hidden
                         else "delete document.hidden;") + " document.dispatchEvent(new Event('visibilitychange'))")

    def shot(self, name):
        """The canvas as shown, game time held meanwhile; the session marks the moment for the player."""
        self.b.evaluate("Module.ccall('cb_hold',null,['number'],[1])")
        self.b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        png = self.b.screenshot(0, 0, *PICTURE)
        self.b.evaluate("Module.ccall('cb_session_shot',null,['string'],[%s])" % json.dumps(name))
        self.b.evaluate("Module.ccall('cb_hold',null,['number'],[0])")
        return png

    def session(self):
        return self.b.evaluate("Module.ccall('cb_session_script','string',[],[])")

    def frame_rate(self, seconds):
        """Frames presented and drawn per second of wall time, over seconds."""
        count = "[Module.ccall('cb_frames_presented','number',[],[]), Module.ccall('cb_frames_drawn','number',[],[])]"
        before, start = self.b.evaluate(count), time.monotonic()
        time.sleep(seconds)
        after, gone = self.b.evaluate(count), time.monotonic() - start
        return (after[0] - before[0]) / gone, (after[1] - before[1]) / gone


def replay(player, game, script, work):
    """The player's frames of the session's shot lines, read back by name."""
    folder = os.path.join(work, "replay-game")
    shutil.copytree(game, folder, ignore=shutil.ignore_patterns("critterbet*"))
    # The same first choice as on the page: the age group 5 - 7, asked once.
    with open(os.path.join(folder, "DialogMode.txt"), "w") as f:
        f.write("On\r\n")
    path = os.path.join(work, "session.txt")
    with open(path, "w") as f:
        f.write(script)
    shots = os.path.join(work, "player-shots")
    run = subprocess.run([player, "--game-dir", folder, "--script", path, "--seed", str(SEED), "--shots", shots],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise Failure("critterbet-play failed on the page's session:\n%s\n%s" % (run.stderr[-2000:], script))
    return shots


# Records what the loading window showed, from the page's first moment: (line, percentage, bar width).
WATCH_LOADING = """
    window.cbSeen = [];
    document.addEventListener('DOMContentLoaded', function () {
        var loading = document.getElementById('loading');
        new MutationObserver(function () {
            if (loading.hidden) return;
            window.cbSeen.push([document.getElementById('loadingline').textContent,
                                document.getElementById('percent').textContent,
                                document.getElementById('meterfill').style.width]);
        }).observe(loading, {subtree: true, childList: true, characterData: true, attributes: true});
    });"""


def save(work, name, png):
    with open(os.path.join(work, name), "wb") as f:
        f.write(png)


def loading_bar(browser, page, work, check):
    """The first visit on a slowed connection: the bar fills with its percentage, then the starting line."""
    watch = browser.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH_LOADING)["identifier"]
    browser.call("Network.enable")
    browser.call("Network.emulateNetworkConditions", offline=False, latency=20, downloadThroughput=3000000,
                 uploadThroughput=3000000)
    browser.call("Page.navigate", url=page.url)
    browser.wait_for("(function(){var p=document.getElementById('percent');"
                     " return p && parseInt(p.textContent) >= 30 && parseInt(p.textContent) < 90;})()",
                     timeout=60, what="the loading bar a third full")
    save(work, "web-loading.png", browser.screenshot(0, 0, *PAGE))
    shown = browser.wait_for(
        "(function(){for (var id of ['prompt','safemode','failed']) {var e=document.getElementById(id);"
        " if (!e.hidden) return id;} return null;})()", timeout=60, what="the start-up page")
    browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                 uploadThroughput=-1)
    browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=watch)
    seen = browser.evaluate("window.cbSeen")
    between = [s for s in seen if s[0].startswith("Loading") and 0 < int(s[1][:-1]) < 100 and s[2] == s[1]]
    starting = [s for s in seen if s[0].startswith("Opening") and s[1] == "100%"]
    check(len(between) >= 3, "the loading bar filled with its percentage (%d steps between 0 and 100%%)" % len(between))
    check(bool(starting), "the loading window said the game is being opened once everything had arrived")
    return shown


def leaving(browser, page, check):
    """A closed tab is no crash; a renderer killed during a game is, and safe mode then plays what Options shows."""
    page.playing_and_stored()
    browser.new_page()
    shown = page.open()
    check(shown == "prompt", "a tab closed during a game does not ask the safe-mode question (%s)" % shown)

    page.playing_and_stored()
    try:
        browser.call("Page.crash", timeout=5)
    except ProtocolError:
        pass  # the renderer is gone before it answers
    browser.new_page()
    shown = page.open()
    check(shown == "safemode", "after the renderer was killed in a game the safe-mode question is asked (%s)" % shown)
    if shown != "safemode":
        return
    browser.click_element("#safemode button[type=submit]")  # "Safe Mode", as offered
    browser.wait_for("!document.getElementById('prompt').hidden", what="the prompt after the safe-mode question")
    browser.click_element("#options")
    level = browser.evaluate("document.querySelector('#optionsmenu input[name=level]:checked').value")
    check(level == "Easy", "in safe mode Options shows the level played, Easy (%s)" % level)
    browser.click_element("#optionsmenu input[name=level][value=Hard]")
    browser.click_element("#optionsmenu button[type=submit]")
    browser.wait_for("!document.getElementById('prompt').hidden", what="the prompt after Options")
    shown = page.open(reload=True)
    state = page.state()
    check(shown == "prompt" and state["difficulty"] == "Hard" and not state["safeMode"],
          "a level chosen in Options ends safe mode and is the level played at the next visit, which asks no"
          " question again (%s, %s)" % (shown, state))
    browser.click_element("#options")
    browser.click_element("#optionsmenu input[name=level][value=Normal]")
    browser.click_element("#optionsmenu button[type=submit]")
    browser.wait_for("!document.getElementById('prompt').hidden", what="the prompt after Options")


def failing_save(browser, page, check):
    """Storage that worked and then fails is said once, however many saves fail after it."""
    page.playing_and_stored()
    hidden = browser.evaluate("document.getElementById('storagenotice').hidden")
    browser.evaluate("IDBObjectStore.prototype.put = function () {"
                     " throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }")
    page.key("+", 600)  # the volume a step up: a setting saved
    page.key("-", 600)  # and down again: another
    browser.wait_for("!Module.cbPersistPending()", what="the storage written")
    shown = browser.evaluate("!document.getElementById('storagenotice').hidden")
    notices = browser.evaluate("Module.cbStorageNotices || 0")
    check(hidden and shown and notices == 1,
          "a save that fails after saves that worked is said, once (%d notices)" % notices)
    if shown:
        browser.click_element("#storageok")
    browser.call("Page.reload")


def touch(browser, page, work, check):
    """A tablet: a tap and a drag reach the game as the finger made them, and a swipe does not leave the page."""
    browser.call("Emulation.setDeviceMetricsOverride", width=1024, height=768, deviceScaleFactor=1, mobile=True)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    shown = page.open()
    if shown != "prompt":
        raise Failure("the tablet's visit opened on %s" % shown)
    save(work, "web-tablet-startup.png", browser.screenshot(0, 0, 1024, 768))
    browser.tap(*browser.element_centre("#play"))  # the start-up page's own buttons take taps too
    browser.wait_for("Module.cbFirstFrameMs", what="the game started by a tap")
    page.wait_game(500)

    before = len(page.presses())
    browser.touch("touchStart", *page.on_page(320, 420))  # Play, in the game's start screen
    page.wait_game(200)
    down = page.presses()[before:]  # pressed when the finger lands, not when it lifts
    browser.touch("touchEnd")
    page.wait_game(800)
    presses, moves = page.presses(), page.moves()
    near = lambda point, x, y: abs(point[0] - x) <= 1 and abs(point[1] - y) <= 1  # noqa: E731
    check(len(down) == 1 and len(presses) == before + 1 and near(presses[-1], 320, 420) and moves
          and near(moves[-1], 320, 420),
          "a tap is one press as the finger lands where it is, the cursor there (%s, %s)"
          % (presses[before:], moves[-1:]))
    save(work, "web-tablet-hall.png", browser.screenshot(0, 0, 1024, 768))

    before_press, before_move = len(page.presses()), len(page.moves())
    path = [(600, 120), (620, 140), (650, 170), (680, 200), (700, 220)]
    browser.touch("touchStart", *page.on_page(*path[0]))
    for point in path[1:]:
        browser.touch("touchMove", *page.on_page(*point))
    browser.touch("touchEnd")
    page.wait_game(300)
    presses, moves = page.presses()[before_press:], page.moves()[before_move:]
    followed = all(any(near(m, *p) for m in moves) for p in path)
    check(len(presses) == 1 and near(presses[0], *path[0]) and followed,
          "a drag is a press where it began and moves along the finger (%s, %s)" % (presses, moves))

    browser.evaluate("window.cbSwipe = []; window.addEventListener('touchmove',"
                     " function (e) { window.cbSwipe.push(e.defaultPrevented); })")
    where = browser.evaluate("location.href")
    browser.touch("touchStart", 4, 380)
    for x in range(40, 1000, 120):
        browser.touch("touchMove", x, 380)
    browser.touch("touchEnd")
    time.sleep(1)
    swipe = browser.evaluate("window.cbSwipe || null")
    check(swipe is not None and browser.evaluate("location.href") == where and swipe and all(swipe),
          "a swipe across the game is kept from the browser and does not leave the page (%s)" % swipe)
    look = browser.evaluate("getComputedStyle(document.body).touchAction + ' ' +"
                            " getComputedStyle(document.documentElement).overscrollBehaviorX")
    check(look == "none none", "the page allows no browser gesture: touch-action and overscroll (%s)" % look)


def phone(browser, page, work, check):
    """A phone upright is asked to turn; on its side the picture takes the whole height."""
    browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1, mobile=True,
                 screenOrientation={"type": "portraitPrimary", "angle": 0})
    time.sleep(0.3)
    save(work, "web-phone-upright.png", browser.screenshot(0, 0, 390, 844))
    upright = browser.evaluate("getComputedStyle(document.getElementById('turn')).display")
    browser.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=1, mobile=True,
                 screenOrientation={"type": "landscapePrimary", "angle": 90})
    time.sleep(0.3)
    save(work, "web-phone-turned.png", browser.screenshot(0, 0, 844, 390))
    turned = browser.evaluate("getComputedStyle(document.getElementById('turn')).display")
    height = browser.evaluate("document.getElementById('screen').getBoundingClientRect().height")
    check(upright != "none" and turned == "none",
          "a phone held upright shows the hint to turn it, turned it does not (%s, %s)" % (upright, turned))
    check(height == 390, "on a phone turned on its side the picture takes the whole height (%d of 390)" % height)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
    browser.call("Emulation.setDeviceMetricsOverride", width=PAGE[0], height=PAGE[1], deviceScaleFactor=1,
                 mobile=False)


def storage_trouble(browser, page, work, check, name, script):
    """Storage the browser will not give: the game plays, and the notice that progress is not kept stays up."""
    added = browser.call("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]
    try:
        dialogs = len(browser.dialogs)
        shown = page.open()
        notice = browser.evaluate("document.getElementById('storagenotice').hidden ? '' :"
                                  " document.getElementById('storagetext').textContent")
        check(shown == "prompt" and "not" in notice and "remember" in notice,
              "%s: the game opens and says its progress will not be kept (%s; %r)" % (name, shown, notice))
        if shown != "prompt":
            return
        browser.click_element("#play")
        asked = browser.wait_for("Module.cbFirstFrameMs ? 'game' :"
                                 " (!document.getElementById('agegroup').hidden && 'agegroup')", what="the game")
        if asked == "agegroup":
            browser.click_element("#agegroup button[type=submit]")
            browser.wait_for("Module.cbFirstFrameMs", what="the first frame")
        page.wait_game(500)
        still = not browser.evaluate("document.getElementById('storagenotice').hidden")
        check(still and len(browser.dialogs) == dialogs,
              "%s: the notice is still up while the game plays, with no dialog boxes" % name)
        save(work, "web-storage-%s.png" % name.replace(" ", "-"), browser.screenshot(0, 0, *PAGE))
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=added)


def broken_load(browser, page, work, check, url, name):
    """One file broken: its message in the page's own window, Try again, the details on the console."""
    _, _, words = BROKEN[name]
    dialogs, logged = len(browser.dialogs), len(browser.problems)
    shown = page.open(url=url)
    text = browser.evaluate("document.getElementById('failtext').textContent")
    file = BROKEN[name][0]
    details = [p for p in browser.problems[logged:] if file in p and "critterbet:" in p]
    check(shown == "failed" and words in text and details and len(browser.dialogs) == dialogs,
          "%s: the page says %r, with the details on the console and no dialog boxes (%s: %r)"
          % (name, words, shown, text))
    if name == "pack-missing":
        save(work, "web-failed.png", browser.screenshot(0, 0, *PAGE))
        browser.evaluate("window.cbBefore = 1")
        browser.click_element("#tryagain")
        again = browser.wait_for("window.cbBefore === undefined && document.readyState === 'complete'"
                                 " && !document.getElementById('failed').hidden", what="the page loaded again")
        check(again, "Try again loads the page again")


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG of pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def magenta(png, box):
    """How many pixels inside box are the photo fixture's face colour."""
    _, _, rows = read_png(png)
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if rows[y][3 * x] > 200 and rows[y][3 * x + 1] < 90 and rows[y][3 * x + 2] > 200)


PERSON_FILES = """(function(){var found=[]; (function walk(d){ for (var n of Module.FS.readdir(d)) {
    if (n==='.'||n==='..') continue; var p=d+'/'+n; var m=Module.FS.stat(p).mode;
    if (Module.FS.isDir(m)) walk(p); else if (/person\\/(face|doctor)\\.bmp$/i.test(p)) found.push(n); } })('/save');
    return found.sort().join(' ');})()"""


def photo(browser, page, work, check):
    """The photo steps: a picture file chosen, the face outlined, the head placed; the child's face is then the
    cursor in the game. An unreadable file is said; the reset takes the photo away."""
    shown = page.open()
    if shown != "prompt":
        raise Failure("the photo's visit opened on %s" % shown)
    # A face of its own colour on a blue ground, outlined inside the colour.
    picture = os.path.join(work, "child.png")
    write_png(picture, 300, 240, lambda x, y: (255, 0, 255) if (x - 150) ** 2 + (y - 120) ** 2 < 90 ** 2
              else (90, 140, 250))
    garbage = os.path.join(work, "broken.jpg")
    with open(garbage, "wb") as f:
        f.write(b"\xff\xd8\xff\xe0 this is not a picture" * 20)

    def choose(path):
        document = browser.call("DOM.getDocument")["root"]["nodeId"]
        node = browser.call("DOM.querySelector", nodeId=document, selector="#photofile")["nodeId"]
        browser.call("DOM.setFileInputFiles", files=[path], nodeId=node)

    choose(garbage)
    problem = browser.wait_for("!document.getElementById('photoproblem').hidden &&"
                               " document.getElementById('photoproblemtext').textContent", what="the photo's message")
    check("broken.jpg" in problem and "not a picture" in problem, "an unreadable photo is said (%r)" % problem)
    save(work, "web-photo-unreadable.png", browser.screenshot(0, 0, *PAGE))
    browser.click_element("#photoproblem button[type=submit]")

    choose(picture)
    browser.wait_for("!document.getElementById('photooutline').hidden", what="the outline step")
    box = browser.evaluate("(function(){var r=document.getElementById('photocanvas').getBoundingClientRect();"
                           " return [r.left, r.top, r.width / 300];})()")
    for angle in range(0, 360, 45):
        x = 150 + 70 * math.cos(math.radians(angle))
        y = 120 + 70 * math.sin(math.radians(angle))
        browser.click(box[0] + x * box[2], box[1] + y * box[2])
    save(work, "web-photo-outline.png", browser.screenshot(0, 0, *PAGE))
    browser.click_element("#photooutline button[type=submit]")
    browser.wait_for("!document.getElementById('photoplace').hidden", what="the step placing the head")
    browser.click_element("#photoplace .arrow[aria-label=Down]")
    save(work, "web-photo-place.png", browser.screenshot(0, 0, *PAGE))
    browser.click_element("#photoplace button[type=submit]")
    browser.click_element("#photodone button[type=submit]")
    browser.wait_for("!document.getElementById('prompt').hidden", what="the prompt after the photo")
    stored = browser.evaluate(PERSON_FILES)
    check(page.state()["personalize"] and stored == "doctor.bmp face.bmp",
          "the photo steps switch the photo on and keep the face and the cursor (%r)" % stored)

    page.play(age_group=False)
    page.click(320, 420, 800)  # into the hall
    browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=60, y=60, button="none")
    page.wait_game(300)
    away = page.shot("cursor-away.png")
    browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=400, y=300, button="none")
    page.wait_game(300)
    over = page.shot("cursor-face.png")
    save(work, "web-photo-cursor.png", over)
    region = (300, 150, 500, 450)
    before, after = magenta(away, region), magenta(over, region)
    check(after > 200 and before < 20, "the child's face is the cursor in the game (%d face pixels, %d without)"
          % (after, before))

    page.open(reload=True)
    browser.click_element("#options")
    browser.click_element("#optionsmenu input[name=reset][value=yes]")
    browser.click_element("#optionsmenu button[type=submit]")
    browser.wait_for("!document.getElementById('prompt').hidden", what="the prompt after the reset")
    left = browser.evaluate(PERSON_FILES)
    check(left == "" and not page.state()["personalize"], "the reset takes the photo away (%r left)" % left)


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--game", default=os.path.join(root, "build", "game"))
    parser.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    parser.add_argument("--keep", help="keep the screenshots, session and profile in this folder (emptied first)")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="critterbet-web-")
    # A fresh browser profile every time: the page starts with empty storage.
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = serve(args.site)
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    url = base + "?seed=%d" % SEED
    browser = Browser(args.chromium, os.path.join(work, "profile"), *PAGE)
    page = Page(browser, url)
    failures = []

    def check(ok, text):
        print(("ok   " if ok else "FAIL ") + text)
        if not ok:
            failures.append(text)

    try:
        shown = loading_bar(browser, page, work, check)
        check(shown == "prompt", "the first visit opens on the start-up prompt (%s)" % shown)
        save(work, "web-startup.png", browser.screenshot(0, 0, *PAGE))
        program_ms, content_ms, ready_ms = page.loading_times()
        clicked_ms, first_frame_ms = page.play(age_group=True)
        time.sleep(1)  # the load's own stall caught up first
        presented, drawn = page.frame_rate(5)
        print("measure: after opening the page at 24 Mbit/s: program loaded %d ms, content pack %d ms, start-up page"
              " ready %d ms; Play clicked at %d ms, first frame of the game at %d ms (%d ms after the click)"
              % (program_ms, content_ms, ready_ms, clicked_ms, first_frame_ms, first_frame_ms - clicked_ms))
        print("measure: with the intro animating, %.1f frames presented and %.1f drawn per second" % (presented, drawn))
        page.click(320, 420, 800)        # Play, in the game's own start screen
        hall = page.shot("hall.png")
        page.click(230, 300, 800)        # the tool room's door
        page.click(240, 230, 1500)       # take the bandage
        tool_room = page.shot("toolroom.png")
        page.click(720, 300, 800)        # back to the hall
        hall_with_tool = page.shot("hall-with-tool.png")
        page.key("-", 400)               # the volume a step down: its indicator in the corner
        volume = page.shot("volume.png")
        blocks = browser.evaluate("Module.cbBlocksPlayed || 0")
        check(blocks > 0, "the game's sound reached Web Audio (%d blocks played)" % blocks)

        script = page.session()
        shots = replay(os.path.join(args.game, "critterbet-play"), args.game, script, work)
        for name, web in (("hall.png", hall), ("toolroom.png", tool_room), ("hall-with-tool.png", hall_with_tool),
                          ("volume.png", volume)):
            with open(os.path.join(work, "web-" + name), "wb") as f:
                f.write(web)
            with open(os.path.join(shots, name), "rb") as f:
                player_frame = read_png(f.read())
            differ = differing_pixels(read_png(web), player_frame)
            check(differ <= FEW_PIXELS, "%s: the page shows the player's frame (%d pixels differ)" % (name, differ))

        indicator = differing_pixels(read_png(hall_with_tool), read_png(volume))
        check(indicator > 100, "the '-' key brought up the volume indicator (%d pixels changed)" % indicator)
        tool_shown = differing_pixels(read_png(hall), read_png(hall_with_tool), TOOL_BAR)
        check(tool_shown > 100, "the bandage came onto the tool bar (%d pixels changed there)" % tool_shown)

        page.hidden(True)
        paused_at = page.game_ms()
        time.sleep(0.5)
        still = page.game_ms()
        page.hidden(False)
        page.wait_game(100)
        check(still == paused_at, "a hidden tab holds game time (%d ms went by)" % (still - paused_at))

        browser.wait_for("!Module.cbPersistPending()", what="the storage written")
        check(not browser.problems, "a normal session's console has no warnings or errors %s" % browser.problems)
        icon = browser.evaluate("(function(){var l=document.querySelector('link[rel~=icon]');"
                                " return l ? fetch(l.href).then(r => r.ok) : false;})()")
        check(icon, "the page names an icon that the site serves")
        shown = page.open(reload=True)
        check(shown == "prompt", "a reload during a game does not ask the safe-mode question (%s)" % shown)
        page.play(age_group=False)
        # A window of another shape: the picture scaled by 1.5 (1200 x 900) between bars of 200 pixels at
        # the sides; a click on the game's Play lands on it all the same.
        browser.call("Emulation.setDeviceMetricsOverride", width=1600, height=932, deviceScaleFactor=1, mobile=False)
        page.click(200 + 320 * 1.5, 420 * 1.5, 800)
        pressed = [line for line in page.session().splitlines() if line.startswith("press")]
        check(pressed == ["press 320 420"], "on a canvas scaled by 1.5 the click reached the picture at %s" % pressed)
        browser.call("Emulation.setDeviceMetricsOverride", width=PAGE[0], height=PAGE[1], deviceScaleFactor=1,
                     mobile=False)
        after_reload = page.shot("hall-after-reload.png")
        with open(os.path.join(work, "web-hall-after-reload.png"), "wb") as f:
            f.write(after_reload)
        kept = differing_pixels(read_png(hall_with_tool), read_png(after_reload), TOOL_BAR)
        check(kept <= FEW_PIXELS, "after a reload the bandage is still on the tool bar (%d pixels differ there)" % kept)
        errors = browser.evaluate("Module.cbStorageError || ''")
        check(not errors, "the browser storage worked %s" % errors)
        notices = browser.evaluate("Module.cbStorageNotices || 0")
        check(notices == 0, "working storage gave no notice (%d)" % notices)

        leaving(browser, page, check)
        failing_save(browser, page, check)
        touch(browser, page, work, check)
        phone(browser, page, work, check)
        photo(browser, page, work, check)
        for name, script in STORAGE.items():
            storage_trouble(browser, page, work, check, name, script)
        for name in BROKEN:
            broken_load(browser, page, work, check, base + "broken/%s/index.html" % name, name)
    except (ProtocolError, Failure) as error:
        failures.append(str(error))
        print("FAIL " + str(error))
    finally:
        browser.close()
        server.shutdown()

    if failures:
        print("the page's console:\n  " + "\n  ".join(browser.console[-30:]))
        print("screenshots and session in " + work)
        return 1
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
