#!/usr/bin/env python3
"""How the browser build reaches a family, in headless Chromium: the download, offline play, the sound, the
cost of a still screen.

On a copy of build-web/site served from localhost it checks, printing each figure beside its budget:
  - the content pack's size, and the time from opening the page to the start-up page being ready to play on
    a 4 Mbit/s line (DevTools network throttling, empty browser cache);
  - that the game's sounds (Ogg Vorbis in the pack) play: the mix handed to Web Audio is heard when the
    bandage is taken, and its peak stays at or under full scale;
  - the renderer's CPU with the hall on screen and nothing moving, and with the start-up page left open;
  - a second visit with the network off (the server answering nothing, DevTools offline) plays from the
    service worker's copy;
  - a rebuilt site with changed files is picked up whole on the next visit (every changed file new, the
    program and pack of the same build), then plays offline in its new form, and the old copy is deleted.

    tests/web/delivery.py [--site build-web/site] [--keep DIR]
Exit status 0 when every check passed.
"""
import argparse
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, ProtocolError  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PAGE = (800, 632)
PACK_BUDGET = 2_500_000          # bytes of game.data
PLAYABLE_BUDGET_MS = 8000        # from opening the page to the start-up page's Play, at 4 Mbit/s
LINE_BYTES_PER_S = 4_000_000 / 8
# The renderer's CPU with a still hall, as a share of the same browser's cost for an empty page that only runs an
# animation loop, measured right after it on the same machine (a share holds on a busy machine or a slow one,
# where a percentage of a core does not). The goal is half of it (3% of a core against 6% on an idle machine);
# the check fails when a still page costs more than that loop, as a page that ran its loop on every frame did
# (1.6 to 1.9 of it).
STILL_CPU_GOAL = 0.5
STILL_CPU_BOUND = 1.0
STILL_SECONDS = 10


class Failure(Exception):
    pass


class Site:
    """A copy of the site served from localhost; `down` makes the server drop every request unanswered."""

    def __init__(self, source, folder):
        shutil.copytree(source, folder)
        self.folder = folder
        self.down = False
        self.requests = []
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def handle_one_request(self):
                if site.down:
                    self.close_connection = True
                    return
                super().handle_one_request()

            def send_head(self):
                site.requests.append(self.path.split("?")[0].lstrip("/"))
                return super().send_head()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def rebuild(self, changes):
        """Appends text to files of the site, and names the new build in its service worker as scripts/web does."""
        for name, text in changes.items():
            with open(os.path.join(self.folder, name), "a") as f:
                f.write(text)
        subprocess.run([os.path.join(ROOT, "scripts", "offline-copy"), self.folder], check=True,
                       stdout=subprocess.DEVNULL)

    def build(self):
        with open(os.path.join(self.folder, "version.txt")) as f:
            return f.read().strip()


class Page:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def visit(self, timeout=60):
        """Opens the page afresh; the ms from opening it to the start-up page being ready to play."""
        self.b.call("Page.navigate", url=self.url)
        shown = self.b.wait_for(
            "(function(){if (!window.Module || !Module.cbReadyMs) return null;"
            " for (var id of ['prompt','safemode']) {var e=document.getElementById(id);"
            " if (e && !e.hidden) return id;} return null;})()",
            timeout=timeout, what="the start-up page")
        ready_ms = self.b.evaluate("Math.round(Module.cbReadyMs)")
        if shown == "safemode":
            self.b.click_element("#safemode label:nth-of-type(2) input")
            self.b.click_element("#safemode button[type=submit]")
            self.b.wait_for("!document.getElementById('prompt').hidden", what="the prompt after the safe-mode question")
        return ready_ms

    def play(self):
        """Play on the start-up page (the age group if asked) up to the game's first frame."""
        self.b.click_element("#play")
        if self.b.evaluate("!document.getElementById('agegroup').hidden"):
            self.b.click_element("#agegroup button[type=submit]")
        self.b.wait_for("Module.cbFirstFrameMs", what="the game's first frame")

    def game_ms(self):
        return self.b.evaluate("Module.ccall('cb_game_ms','number',[],[])")

    def click(self, x, y, then_ms):
        self.b.click(x, y)
        target = self.game_ms() + then_ms
        self.b.wait_for("Module.ccall('cb_game_ms','number',[],[]) >= %d" % target, timeout=30 + then_ms / 1000,
                        what="%d ms of game time" % then_ms)

    def offline_copy(self):
        """The names of the service worker's caches once one controls the page, and the build it keeps."""
        return self.b.evaluate(
            "(async function(){var r = await navigator.serviceWorker.getRegistration();"
            " if (!r || !r.active || r.installing || r.waiting) return null;"
            " return await caches.keys();})()")

    def wait_offline_copy(self, build, timeout=60):
        deadline = time.monotonic() + timeout
        names = None
        while time.monotonic() < deadline:
            names = self.offline_copy()
            if names == ["critterbet-" + build]:
                return
            time.sleep(0.2)
        raise Failure("the offline copy of build %s was not made in %d s (caches: %s)" % (build, timeout, names))


def renderer_cpu_seconds(browser_pid):
    """CPU seconds used so far by the browser's renderer processes (utime + stime from /proc)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                cmdline = f.read()
        except OSError:
            continue
        children[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]), b"--type=renderer" in cmdline)
    ours = {browser_pid}
    grew = True
    while grew:
        grew = False
        for pid, (parent, _, _) in children.items():
            if parent in ours and pid not in ours:
                ours.add(pid)
                grew = True
    renderers = [pid for pid in ours if pid in children and children[pid][2]]
    if not renderers:
        raise Failure("no renderer process of the browser found")
    return sum(children[pid][1] for pid in renderers) / os.sysconf("SC_CLK_TCK")


def renderer_cpu_percent(browser_pid, seconds):
    """The renderers' CPU over the next seconds, in percent of one core."""
    before, start = renderer_cpu_seconds(browser_pid), time.monotonic()
    time.sleep(seconds)
    return (renderer_cpu_seconds(browser_pid) - before) / (time.monotonic() - start) * 100


# The mix as it is handed to Web Audio: blocks with sound counted, and their peak.
LISTEN = """
(function(){
  if (Module.cbListening) return;
  Module.cbListening = true;
  Module.cbMixPeak = 0; Module.cbLoudBlocks = 0; Module.cbOverFullScale = 0;
  var play = Module.cbPlayBlock;
  Module.cbUnlisten = function () { Module.cbPlayBlock = play; Module.cbListening = false; };
  Module.cbPlayBlock = function (pointer, frames) {
    if (pointer) {
      var samples = HEAPF32.subarray(pointer >> 2, (pointer >> 2) + frames * 2);
      var peak = 0;
      for (var i = 0; i < samples.length; i++) {
        var v = Math.abs(samples[i]);
        if (v > peak) peak = v;
        if (v > 1) Module.cbOverFullScale++;
      }
      if (peak > 0.01) Module.cbLoudBlocks++;
      if (peak > Module.cbMixPeak) Module.cbMixPeak = peak;
    }
    return play(pointer, frames);
  };
})()
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    parser.add_argument("--keep", help="keep the site copy and profile in this folder (emptied first)")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="critterbet-delivery-")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    site = Site(args.site, os.path.join(work, "site"))
    browser = Browser(args.chromium, os.path.join(work, "profile"), *PAGE)
    page = Page(browser, site.url)
    failures = []

    def check(ok, text):
        print(("ok   " if ok else "FAIL ") + text)
        if not ok:
            failures.append(text)

    def network(on):
        """The network as the page sees it (DevTools) and the server: off, nothing at all is answered."""
        site.down = not on
        browser.call("Network.emulateNetworkConditions", offline=not on, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)

    try:
        pack = os.path.getsize(os.path.join(site.folder, "game.data"))
        check(pack <= PACK_BUDGET, "the content pack is %d bytes (budget %d)" % (pack, PACK_BUDGET))

        # The first visit on a 4 Mbit/s line, nothing cached.
        browser.call("Network.enable")
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", offline=False, latency=20,
                     downloadThroughput=LINE_BYTES_PER_S, uploadThroughput=LINE_BYTES_PER_S)
        playable_ms = page.visit(timeout=120)
        check(playable_ms <= PLAYABLE_BUDGET_MS, "at 4 Mbit/s the page is ready to play %d ms after it was opened"
              " (budget %d ms)" % (playable_ms, PLAYABLE_BUDGET_MS))
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        browser.call("Network.setCacheDisabled", cacheDisabled=False)

        # The sounds, from the start screen to the bandage taken in the tool room.
        browser.evaluate(LISTEN)
        page.play()
        page.click(320, 420, 800)    # Play, in the game's own start screen
        page.click(230, 300, 800)    # the tool room's door
        page.click(240, 230, 2500)   # take the bandage
        loud, peak, over = browser.evaluate("[Module.cbLoudBlocks, Module.cbMixPeak, Module.cbOverFullScale]")
        check(loud > 0, "the game's sounds play in the browser (%d blocks of the mix heard)" % loud)
        check(peak <= 1.0, "the mix's peak is %.3f, at or under full scale (%d samples over)" % (peak, over))
        # The listener reads every sample of the mix: the still page is measured without it.
        browser.evaluate("Module.cbUnlisten()")

        # A still hall: nothing moves, the mouse rests.
        page.click(720, 300, 1500)   # back to the hall
        time.sleep(2)
        still = renderer_cpu_percent(browser.process.pid, STILL_SECONDS)
        # The yardstick: an empty page whose only work is an animation loop, in the same browser.
        browser.call("Page.navigate", url="about:blank")
        time.sleep(1)
        browser.evaluate("(function frame(){ requestAnimationFrame(frame); })(), true")
        if not browser.evaluate("document.readyState === 'complete'"):
            raise Failure("the yardstick's empty page did not open")
        time.sleep(1)
        loop = renderer_cpu_percent(browser.process.pid, STILL_SECONDS)
        if loop <= 0:
            raise Failure("the yardstick's animation loop cost nothing: it did not run")
        check(still <= STILL_CPU_BOUND * loop,
              "a still hall costs the renderer %.1f%% of a core, %.2f of an empty page's animation loop (%.1f%%;"
              " bound %.2f, goal %.2f%s)" % (still, still / loop, loop, STILL_CPU_BOUND, STILL_CPU_GOAL,
                                            "" if still <= STILL_CPU_GOAL * loop else ": not met yet"))
        # The start-up page left open before Play: no game runs, nothing moves.
        page.visit()
        time.sleep(2)
        waiting = renderer_cpu_percent(browser.process.pid, STILL_SECONDS)
        check(waiting <= STILL_CPU_GOAL * loop,
              "the start-up page left open costs the renderer %.1f%% of a core, %.2f of the animation loop (goal"
              " %.2f)" % (waiting, waiting / loop, STILL_CPU_GOAL))

        # The second visit with the network off.
        build = site.build()
        page.wait_offline_copy(build)
        network(False)
        page.visit()
        page.play()
        check(True, "with the network off the second visit plays (build %s from the offline copy)" % build)
        network(True)

        # The site rebuilt with two of its files changed: the next visit is the new build whole.
        site.rebuild({"index.html": '\n<meta name="critterbet-build" content="2">\n',
                      "critterbet.css": "\n#bar { --critterbet-build: 2; }\n"})
        rebuilt = site.build()
        marks = ("[!!document.querySelector('meta[name=critterbet-build]'),"
                 " getComputedStyle(document.getElementById('bar')).getPropertyValue('--critterbet-build').trim()]")
        page.visit()
        seen = browser.evaluate(marks)
        check(seen == [True, "2"], "the visit after the rebuild has the new page and style (%s)" % seen)
        page.play()
        page.wait_offline_copy(rebuilt)
        check(True, "the new build %s replaced the offline copy of %s" % (rebuilt, build))
        network(False)
        page.visit()
        seen = browser.evaluate(marks)
        check(seen == [True, "2"], "offline, the next visit has the new build's page and style (%s)" % seen)
        page.play()
    except (ProtocolError, Failure) as error:
        failures.append(str(error))
        print("FAIL " + str(error))
    finally:
        browser.close()
        site.server.shutdown()

    if failures:
        print("the page's console:\n  " + "\n  ".join(browser.console[-30:]))
        print("the site copy and profile in " + work)
        return 1
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
