"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe, and a PNG reader.

Nothing beyond Python's standard library: the browser is Debian's chromium, spoken to through two pipes.
"""
import base64
import fcntl
import json
import os
import struct
import subprocess
import threading
import time
import zlib

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--mute-audio", "--remote-debugging-pipe",
]


class ProtocolError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with one page, its dialogs answered as told (OK / Yes by default)."""

    def __init__(self, chromium, profile, width, height):
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        # The browser reads commands on fd 3 and writes answers on fd 4: both are moved above those numbers
        # first, so setting them up in the child cannot overwrite one with the other.
        high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
        high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)

        def child_fds():
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        self.process = subprocess.Popen(
            [chromium, *CHROMIUM_FLAGS, "--user-data-dir=" + profile,
             "--window-size=%d,%d" % (width, height), "about:blank"],
            close_fds=False, preexec_fn=child_fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for fd in (to_browser_r, from_browser_w, high_r, high_w):
            os.close(fd)
        self._out = os.fdopen(to_browser_w, "wb", buffering=0)
        self._in = os.fdopen(from_browser_r, "rb", buffering=0)
        self._next_id = 0
        self._answers = {}
        self._answered = threading.Condition()
        self.dialogs = []
        self.console = []
        # Console warnings and errors, failed requests and uncaught exceptions, as "kind: text".
        self.problems = []
        self.dialog_answer = True
        self.session = None
        threading.Thread(target=self._read, daemon=True).start()

        self.size = (width, height)
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self._attach(page["targetId"])

    def _attach(self, target):
        self.target = target
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=self.size[0], height=self.size[1],
                  deviceScaleFactor=1, mobile=False)

    def new_page(self, close_old=True):
        """A new tab (same profile) in place of the present one, which is closed as a family closes a tab."""
        old = self.target
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        if close_old:
            try:
                self.call("Target.closeTarget", targetId=old, timeout=20)
            except ProtocolError:
                pass  # a crashed tab may be gone already
        self._attach(target)

    def _read(self):
        buffer = b""
        while True:
            chunk = self._in.read(65536)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self._answered:
                        self._answers[message["id"]] = message
                        self._answered.notify_all()
                elif message.get("method") == "Page.javascriptDialogOpening":
                    # A dialog holds the page's thread: it is answered from here, at once.
                    self.dialogs.append(message["params"]["message"])
                    self._send("Page.handleJavaScriptDialog", {"accept": self.dialog_answer},
                               message.get("sessionId"))
                elif message.get("method") == "Runtime.consoleAPICalled":
                    args = message["params"].get("args", [])
                    text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
                    self.console.append(text)
                    if message["params"].get("type") in ("warning", "error", "assert"):
                        self.problems.append("console %s: %s" % (message["params"]["type"], text))
                elif message.get("method") == "Log.entryAdded":
                    entry = message["params"]["entry"]
                    if entry.get("level") in ("warning", "error"):
                        self.problems.append("%s %s: %s %s" % (entry.get("source"), entry["level"],
                                                               entry.get("text", ""), entry.get("url", "")))
                elif message.get("method") == "Runtime.exceptionThrown":
                    details = message["params"]["exceptionDetails"]
                    self.problems.append("exception: %s %s" % (details.get("text", ""), details.get(
                        "exception", {}).get("description", "")))

    def _send(self, method, params, session):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._out.write(json.dumps(message).encode() + b"\0")
        return self._next_id

    def call(self, method, timeout=60, **params):
        number = self._send(method, params, self.session if not method.startswith("Target.") else None)
        deadline = time.monotonic() + timeout
        with self._answered:
            while number not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError("no answer to %s in %d s" % (method, timeout))
                self._answered.wait(left)
            answer = self._answers.pop(number)
        if "error" in answer:
            raise ProtocolError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise ProtocolError("waited %d s for %s" % (timeout, what or expression))

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left" if kind != "mouseMoved" else "none",
                      clickCount=1 if kind != "mouseMoved" else 0)

    def touch(self, kind, x=None, y=None):
        """One finger: kind touchStart / touchMove at (x, y), touchEnd lifts it."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd")

    def element_centre(self, selector):
        return self.wait_for(
            "(function(){var e=document.querySelector(%s); if(!e||e.offsetParent===null) return null;"
            "var r=e.getBoundingClientRect(); return [r.left+r.width/2, r.top+r.height/2];})()" % json.dumps(selector),
            what="%s shown" % selector)

    def click_element(self, selector):
        box = self.wait_for(
            "(function(){var e=document.querySelector(%s); if(!e||e.offsetParent===null) return null;"
            "var r=e.getBoundingClientRect(); return [r.left+r.width/2, r.top+r.height/2];})()" % json.dumps(selector),
            what="%s shown" % selector)
        self.click(box[0], box[1])

    def screenshot(self, x, y, width, height):
        data = self.call("Page.captureScreenshot", format="png",
                         clip={"x": x, "y": y, "width": width, "height": height, "scale": 1})["data"]
        return base64.b64decode(data)

    def close(self):
        try:
            self._send("Browser.close", {}, None)
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()


def read_png(data):
    """(width, height, rows of (r, g, b) bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError("an unsupported PNG layout")
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
        previous = line
    return width, height, rows


def differing_pixels(a, b, box=None, tolerance=8):
    """How many pixels of two read_png pictures differ by more than tolerance in any channel, inside
    box = (left, top, right, bottom) or everywhere."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    if (wa, ha) != (wb, hb):
        raise ValueError("pictures of different sizes: %dx%d and %dx%d" % (wa, ha, wb, hb))
    left, top, right, bottom = box or (0, 0, wa, ha)
    count = 0
    for y in range(top, bottom):
        row_a, row_b = ra[y], rb[y]
        for x in range(left, right):
            i = 3 * x
            if (abs(row_a[i] - row_b[i]) > tolerance or abs(row_a[i + 1] - row_b[i + 1]) > tolerance
                    or abs(row_a[i + 2] - row_b[i + 2]) > tolerance):
                count += 1
    return count
