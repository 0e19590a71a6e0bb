"""Headless Chromium driven over the DevTools protocol, for the page's test and benchmark.

Chromium talks the protocol over a pair of pipes (--remote-debugging-pipe: it reads commands from
its file descriptor 3 and writes answers to 4, each message ending in a NUL byte), so no WebSocket
client is needed. The page is served from a folder by a small HTTP server on 127.0.0.1.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib


class PageServer:
    """Serves a folder on 127.0.0.1 (a free port) from a background thread. `isolated` sends the headers
    that make the page cross-origin isolated, which gives it a finer clock (performance.now() in steps
    of microseconds rather than a tenth of a millisecond): the benchmark wants that."""

    def __init__(self, folder, isolated=False):
        handler = functools.partial(_IsolatedHandler if isolated else _QuietHandler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                             ".data": "application/octet-stream", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class _IsolatedHandler(_QuietHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


class ProtocolError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with one page. Console messages are kept in `console` as (level, text)."""

    def __init__(self, width=390, height=844, scale=1, chromium=None):
        self.chromium = chromium or shutil.which("chromium") or shutil.which("chromium-browser")
        if not self.chromium:
            raise RuntimeError("chromium is not installed (scripts/setup.sh installs it)")
        self.profile = tempfile.mkdtemp(prefix="tradesfolk-chromium-")
        to_child_read, to_child_write = os.pipe()
        from_child_read, from_child_write = os.pipe()

        def pipes():
            # Moved out of the way first: from a plain shell the pipe's read end is already fd 3, and
            # dup2 onto itself would leave its close-on-exec flag set (Chromium then finds no pipe).
            read_end, write_end = os.dup(to_child_read), os.dup(from_child_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)

        args = [self.chromium, "--headless", "--no-sandbox", "--remote-debugging-pipe",
                "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                # A loaded machine makes the software GPU slow; its watchdog would then stop the GPU
                # process and take the page's WebGL context away.
                "--disable-gpu-watchdog",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height), "about:blank"]
        # The pipes' other ends are opened close-on-exec, so only 3 and 4 reach it.
        # Chromium's own log (a GPU process that crashed or was stopped says why there): kept beside the
        # profile and shown by `log_tail` when a check fails.
        self.log_path = os.path.join(self.profile, "chromium.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(args, close_fds=False, preexec_fn=pipes, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        os.close(to_child_read)
        os.close(from_child_write)
        self.writer = os.fdopen(to_child_write, "wb", buffering=0)
        self.reader = os.fdopen(from_child_read, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 1
        self.console = []
        self.exceptions = []
        self.session = None
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.send("Runtime.enable")
        self.send("Log.enable")  # the browser's own messages, such as WebGL's errors
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=True)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    # The protocol ---------------------------------------------------------------------------------

    def _write(self, message):
        self.writer.write(json.dumps(message).encode() + b"\0")

    def _read(self, timeout):
        import select
        while b"\0" not in self.buffer:
            ready, _, _ = select.select([self.reader], [], [], timeout)
            if not ready:
                return None
            chunk = self.reader.read(1 << 20)
            if not chunk:
                raise ProtocolError("chromium closed the protocol pipe (it exited with %s)" % self.process.poll())
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _handle_event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type", "log"), text))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append((entry.get("level", "info"), entry.get("text", "")))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.exceptions.append(details.get("exception", {}).get("description", details.get("text", "")))

    def call(self, method, timeout=60, **params):
        """Sends a command and waits for its answer, keeping the events that come before it."""
        ident = self.next_id
        self.next_id += 1
        message = {"id": ident, "method": method, "params": params}
        if self.session:
            message["sessionId"] = self.session
        self._write(message)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            answer = self._read(max(0.0, left)) if left > 0 else None
            if answer is None:
                raise ProtocolError("no answer to %s within %d s" % (method, timeout))
            if answer.get("id") == ident:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            self._handle_event(answer)

    send = call

    def pump(self, seconds):
        """Takes in the events of the next `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            message = self._read(left)
            if message is not None:
                self._handle_event(message)

    # The page ---------------------------------------------------------------------------------------

    def navigate(self, url):
        self.console.clear()
        self.call("Page.navigate", url=url)

    def reload(self):
        self.console.clear()
        self.call("Page.reload", ignoreCache=False)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")

    def wait_for_console(self, text, timeout):
        """Waits until a console message contains `text`; returns it, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for _, line in self.console:
                if text in line:
                    return line
            self.pump(0.1)
        return None

    def wait_for(self, expression, timeout):
        """Waits until a JavaScript expression is truthy; returns its value, or None after `timeout`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None  # the page is between documents (loading): try again
            if value:
                return value
            self.pump(0.1)
        return None

    def screenshot(self):
        """The page as a PNG (bytes)."""
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def touch(self, kind, x, y, ident=0):
        """A touch event at CSS pixel (x, y): kind is touchStart, touchMove, touchEnd or touchCancel."""
        points = [] if kind in ("touchEnd", "touchCancel") else [{"x": x, "y": y, "id": ident}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def log_tail(self, lines=40):
        """The last lines of Chromium's own log."""
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return b"\n".join(f.read().splitlines()[-lines:]).decode(errors="replace")


def decode_png(data):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG; rows[y][x] is an (r, g, b) tuple."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, depth, colour = 8, b"", 0, 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB/RGBA PNGs without interlacing are read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows
