#!/usr/bin/env python3
"""The browser build end to end, in headless Chromium.

Opens build-web/site's page served from localhost, clicks through the start-up page into the hall and the
tool room, presses a key, and compares screenshots of the canvas with the headless player's frames of the
same moments (the page records its inputs at their game times; critterbet-play replays them with the same
seed). Then it reloads the page and finds the tool it collected still on the tool bar. On the way it checks
that the game's sound reached Web Audio, that a hidden tab holds game time, and that a click on a scaled
canvas lands on the picture where it was aimed. It also prints the page's start-up times and frame rate
(measurements, not checks).

    tests/web/e2e.py [--site build-web/site] [--game build/game] [--keep DIR]
Exit status 0 when every check passed.
"""
import argparse
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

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


def serve(site):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def open(self, reload=False):
        if reload:
            self.b.call("Page.reload")
        else:
            self.b.call("Page.navigate", url=self.url)
        shown = self.b.wait_for(
            "(function(){for (var id of ['prompt','safemode']) {var e=document.getElementById(id);"
            " if (e && !e.hidden && !document.getElementById('startup').hidden) return id;} return null;})()",
            timeout=60, what="the start-up page")
        if shown == "safemode":
            self.b.click_element("#safemode label:nth-of-type(2) input")
            self.b.click_element("#safemode button[type=submit]")
            self.b.wait_for("!document.getElementById('prompt').hidden", what="the prompt after the safe-mode question")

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
        self.b.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                        " document.dispatchEvent(new Event('visibilitychange'))" % ("true" if hidden else "false"))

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
    url = "http://127.0.0.1:%d/?seed=%d" % (server.server_address[1], SEED)
    browser = Browser(args.chromium, os.path.join(work, "profile"), *PAGE)
    page = Page(browser, url)
    failures = []

    def check(ok, text):
        print(("ok   " if ok else "FAIL ") + text)
        if not ok:
            failures.append(text)

    try:
        page.open()
        with open(os.path.join(work, "web-startup.png"), "wb") as f:
            f.write(browser.screenshot(0, 0, *PAGE))
        program_ms, content_ms, ready_ms = page.loading_times()
        clicked_ms, first_frame_ms = page.play(age_group=True)
        time.sleep(1)  # the load's own stall caught up first
        presented, drawn = page.frame_rate(5)
        print("measure: after opening the page: program loaded %d ms, content pack %d ms, start-up page ready %d ms;"
              " Play clicked at %d ms, first frame of the game at %d ms (%d ms after the click)"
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
        page.open(reload=True)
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
