#!/usr/bin/env python3
"""The game's page, played in headless Chromium at a phone's 390 x 844.

Builds the page (scripts/build_web.sh), serves it on 127.0.0.1 and checks, as a player would see it:
  - the first level starts: the console shows the "Level 0 started" event, and no error is shown;
  - the game holds a screen wake lock (it asks for the screen never to sleep);
  - the sound's AudioContext waits, suspended, until the first touch, and runs after it;
  - a tap lets the welcome panel go, and a touch drag then moves the leader the way it points;
  - the screenshot shows the level's ground, the first building's plot and the tutorial's text;
  - the profile is read back from browser storage after a reload, and that level shows the HUD: its
    name and the money at the top of the screen;
  - Chromium finds the page installable (no installability errors);
  - a collector that takes the connection and never answers is given up after the request's deadline,
    with a warning that names it;
  - once loaded, the page starts again with the server gone (the service worker's copy);
  - a level file that does not load is named in an error on the page, not a blank canvas;
  - when the browser takes the WebGL context away mid-level and gives it back, the page makes its
    graphics again and the next frames draw the town (no reload, no error);
  - a game controller's stick (the Gamepad API) moves the leader; with two fingers down, the second
    finger's drag does not take the joystick from the first;
  - the autopilot's first trade pick vibrates the phone (navigator.vibrate is called);
  - served cross-origin isolated (COOP and COEP), the page runs its threads variant and plays; served
    without them, the one-thread game.
The screenshots are kept as <output>/web-page*.png.
  page_test.py --build <web build folder> --output <folder for the screenshot>
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, decode_png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
WIDTH, HEIGHT = 390, 844

failures = []


def check(ok, what, detail=""):
    print("%s  %s%s" % ("ok  " if ok else "FAIL", what, (" (" + detail + ")") if detail else ""), flush=True)
    if not ok:
        failures.append(what)
    return ok


def build(folder):
    env = dict(os.environ, TRADESFOLK_WEB_BUILD=folder)
    run = subprocess.run(["bash", os.path.join(ROOT, "scripts", "build_web.sh")], env=env, capture_output=True,
                         text=True)
    if run.returncode != 0:
        print(run.stdout[-4000:], run.stderr[-4000:], sep="\n")
        raise SystemExit("the page did not build")


def error_shown(browser):
    """The text of the page's error message, or "" while none is shown."""
    return browser.evaluate("document.getElementById('error').style.display === 'block' ? "
                            "document.getElementById('error-text').textContent : ''")


def classify(png):
    """Shares of the screenshot's pixels: ground, the building's yard, and dark text in the HUD panel."""
    width, height, rows = decode_png(png)
    ground = plot = text = 0
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            r, g, b = rows[y][x]
            if g > 190 and 110 < r < 200 and 80 < b < 170:
                ground += 1  # the level's grass
            elif 195 <= r <= 246 and abs(r - g) <= 14 and 12 <= r - b <= 34:
                plot += 1  # the paved yard round the first building's plot (the HUD's panels are whiter: r >= 248)
            elif r < 90 and g < 70 and b < 55 and y > height // 2:
                text += 1  # the tutorial panel's dark brown letters, in the lower half
    samples = (width // 2) * (height // 2)
    return ground / samples, plot / samples, text / samples


def play(browser, url, output):
    browser.navigate(url)
    started = browser.wait_for_console("Level 0 started", 90)
    check(started is not None, "the console shows the \"Level 0 started\" event")
    if not started:
        return
    check(error_shown(browser) == "", "no error is shown on the page", error_shown(browser))
    check(browser.wait_for("!!(Module.tradesfolkWakeLock && Module.tradesfolkWakeLock.lock)", 10),
          "the game keeps the screen awake (it holds a wake lock)")
    audio_state = "Module.tradesfolkAudio ? Module.tradesfolkAudio.context.state : 'none'"
    before_touch = browser.evaluate(audio_state)
    check(before_touch == "suspended", "before the first touch the AudioContext is not running", before_touch)
    # The welcome panel holds the leader until it is tapped, which it allows after six seconds of the
    # page's clock; a loaded machine may show it later, so it is tapped until it lets go.
    browser.pump(6.0)
    for _ in range(60):
        browser.touch("touchStart", WIDTH / 2, 600)
        browser.pump(0.1)
        browser.touch("touchEnd", 0, 0)
        browser.pump(0.5)
        if browser.evaluate("Module.leaderCanMove()"):
            break
    after_touch = browser.wait_for(audio_state + " === 'running'", 10)
    check(after_touch, "after the first touch the AudioContext is running", browser.evaluate(audio_state))
    if not check(browser.evaluate("Module.leaderCanMove()"), "a tap on the welcome panel lets the leader go"):
        return
    before = browser.evaluate("Module.leaderPosition()")
    # A drag up and a little to the right: north by north-east on the ground, up the lane towards
    # the first building, 100 m north of the start.
    browser.touch("touchStart", WIDTH / 2, 300)
    for i in range(1, 11):
        browser.touch("touchMove", WIDTH / 2 + 1 * i, 300 - 8 * i)
        browser.pump(0.05)
    # Held until the leader is about 90 m on (or 25 s went by): the same place in front of the plot
    # however fast the machine runs the page.
    after, dx, dz = before, 0.0, 0.0
    for _ in range(500):
        browser.pump(0.05)
        after = browser.evaluate("Module.leaderPosition()")
        dx, dz = after[0] - before[0], after[1] - before[1]
        if dz > 90:
            break
    browser.touch("touchEnd", 0, 0)
    check(dx > 2 and dz > 2 and (dx * dx + dz * dz) ** 0.5 > 5, "a touch drag moves the leader the way it points",
          "from (%.1f, %.1f) to (%.1f, %.1f)" % (before[0], before[1], after[0], after[1]))
    browser.pump(1.0)
    png = browser.screenshot()
    os.makedirs(output, exist_ok=True)
    with open(os.path.join(output, "web-page.png"), "wb") as f:
        f.write(png)
    ground, plot, text = classify(png)
    check(ground > 0.2, "the level's ground is drawn", "%.0f%% of the screen" % (100 * ground))
    check(plot > 0.03, "the first building's plot is drawn", "%.1f%% of the screen" % (100 * plot))
    check(text > 0.003, "the tutorial's text is drawn", "%.2f%% of the screen" % (100 * text))
    webgl = [line for level, line in browser.console if "WebGL" in line and ("INVALID" in line or "error" in level)]
    check(not webgl, "WebGL reports no errors", webgl[0] if webgl else "")


def context_lost_and_restored(browser, output):
    """WEBGL_lose_context takes the page's context away mid-level, then gives it back."""
    browser.evaluate("window.tradesfolkLoseContext = document.getElementById('canvas').getContext('webgl2')"
                     ".getExtension('WEBGL_lose_context'); window.tradesfolkLoseContext.loseContext(); true")
    check(browser.wait_for("document.getElementById('canvas').getContext('webgl2').isContextLost()", 10),
          "the browser took the WebGL context away")
    browser.pump(1.0)  # frames come and go with no context
    browser.evaluate("window.tradesfolkLoseContext.restoreContext(); true")
    rebuilt = browser.wait_for_console("the graphics were made again", 30)
    check(rebuilt is not None, "when the context is back the page makes its graphics again")
    browser.pump(1.5)
    check(error_shown(browser) == "", "no error is shown after the context came back", error_shown(browser))
    png = browser.screenshot()
    with open(os.path.join(output, "web-page-context-restored.png"), "wb") as f:
        f.write(png)
    ground, plot, _ = classify(png)
    check(ground > 0.2 and plot > 0.03, "the frames after the context came back draw the town again",
          "%.0f%% ground, %.1f%% plot" % (100 * ground, 100 * plot))


def leader_moves(browser, seconds):
    """How far the leader went (dx, dz) in `seconds` of the page's frames."""
    before = browser.evaluate("Module.leaderPosition()")
    browser.pump(seconds)
    after = browser.evaluate("Module.leaderPosition()")
    return after[0] - before[0], after[1] - before[1]


def gamepad_and_second_finger(browser):
    # A controller in the browser's standard layout, its left stick pushed fully right.
    browser.evaluate("window.tradesfolkPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', "
                     "timestamp: 1, axes: [1, 0, 0, 0], buttons: Array.from({length: 17}, () => "
                     "({pressed: false, touched: false, value: 0}))};"
                     "navigator.getGamepads = function () { return [window.tradesfolkPad]; }; true")
    dx, dz = leader_moves(browser, 1.5)
    check(dx > 2 and abs(dz) < dx, "a game controller's stick pushed right moves the leader east",
          "moved (%.1f, %.1f)" % (dx, dz))
    browser.evaluate("navigator.getGamepads = function () { return []; }; true")
    browser.pump(0.3)
    # Finger 1 drags down (south, back down the lane); finger 2 then goes down and drags up and left.
    first = {"x": WIDTH / 2, "y": 400, "id": 1}
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[first])
    for i in range(1, 6):
        first = dict(first, y=400 + 12 * i)
        browser.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[first])
        browser.pump(0.03)
    second = {"x": 300, "y": 700, "id": 2}
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[first, second])
    for i in range(1, 11):
        second = dict(second, x=300 - 15 * i, y=700 - 25 * i)
        browser.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[first, second])
        browser.pump(0.03)
    dx, dz = leader_moves(browser, 1.0)
    browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    check(dz < -2 and abs(dx) < -dz, "a second finger's drag does not take the joystick from the first",
          "moved (%.1f, %.1f) while the first finger pointed south" % (dx, dz))


def hud(png):
    """Shares of the top eighth of the screen in the HUD's white letters and in its money's yellow."""
    width, height, rows = decode_png(png)
    band = [rows[y][x] for y in range(height // 8) for x in range(width)]
    white = sum(1 for r, g, b in band if min(r, g, b) > 235)
    money = sum(1 for r, g, b in band if r > 230 and 150 < g < 225 and b < 90)
    return white / len(band), money / len(band)


def stalled_collector(browser, server):
    """A collector that accepts the page's connections and never answers: the page gives the request up
    after its deadline (5 s) and says so, rather than waiting on it for as long as the browser would."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    held = []

    def hold():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            held.append(connection)  # kept open, never read nor answered

    threading.Thread(target=hold, daemon=True).start()
    collector = "http://127.0.0.1:%d/events" % listener.getsockname()[1]
    try:
        browser.navigate(server.url + "?analytics=" + collector)
        check(browser.wait_for_console("Level 0 started", 60) is not None, "the page starts with a collector set")
        warning = browser.wait_for_console("no answer within 5 s", 30)
        check(warning is not None and collector in warning,
              "a collector that never answers is given up after the request's deadline, and named", str(warning))
        # Given up, the request counts as a failure: the batch goes again once the backoff has passed.
        retried = time.time() + 10
        while len(held) < 2 and time.time() < retried:
            time.sleep(0.1)
        check(len(held) >= 2, "the request given up at its deadline is retried after the backoff", str(len(held)))
    finally:
        listener.close()
        for connection in held:
            connection.close()


def reload_keeps_profile(browser, server, output):
    stored = browser.evaluate("JSON.parse(localStorage.getItem('tradesfolk.prefs') || 'null')")
    check(bool(stored) and "PLAYER_MONEY" in stored.get("values", {}), "the profile is saved in browser storage",
          str(stored))
    if not stored:
        return
    # The next level, as if the first had been won: the game must read it back on the next load.
    stored["values"]["GAME_LEVEL"] = 1
    browser.evaluate("localStorage.setItem('tradesfolk.prefs', %r)" % __import__("json").dumps(stored))
    ready = browser.evaluate("navigator.serviceWorker.ready.then(() => true)", timeout=30)
    browser.reload()
    check(browser.wait_for_console("Level 1 started", 60) is not None, "a reload starts the level stored in the profile")
    # The second level has no welcome card: the HUD is up from the start.
    browser.pump(2.0)
    png = browser.screenshot()
    with open(os.path.join(output, "web-page-hud.png"), "wb") as f:
        f.write(png)
    white, money = hud(png)
    check(white > 0.03 and money > 0.002, "the HUD's level name and money are drawn",
          "%.1f%% white, %.2f%% money yellow in the top band" % (100 * white, 100 * money))
    check(ready and browser.wait_for("navigator.serviceWorker.controller !== null", 20),
          "the service worker has the page under its control")
    errors = browser.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    check(not errors, "Chromium finds the page installable (its manifest, icons and service worker)",
          "; ".join(e.get("errorId", "") for e in errors))
    server.close()
    browser.reload()
    check(browser.wait_for_console("Level 1 started", 60) is not None, "with the server gone, the page starts from its copy")


def broken_level(page, build_folder, output):
    """The same page with a level file cut short."""
    work = tempfile.mkdtemp(prefix="tradesfolk-broken-")
    try:
        for name in ("index.html", "tradesfolk.js", "tradesfolk.wasm", "manifest.webmanifest", "icon.svg"):
            shutil.copy(os.path.join(page, name), work)
        assets = os.path.join(work, "assets-src")
        shutil.copytree(os.path.join(ROOT, "assets"), assets)
        level = os.path.join(assets, "levels", "level_0.json")
        with open(level) as f:
            text = f.read()
        with open(level, "w") as f:
            f.write(text[:len(text) // 3])
        env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
        subprocess.run(["python3", PACKAGER, os.path.join(work, "assets.data"), "--preload", assets + "@/assets",
                        os.path.join(build_folder, "fonts") + "@/fonts", "--js-output=" + os.path.join(work, "assets.js"),
                        "--no-node"], check=True, env=env, capture_output=True)
        server = PageServer(work)
        browser = Browser(WIDTH, HEIGHT)
        try:
            browser.navigate(server.url)
            message = browser.wait_for("document.getElementById('error').style.display === 'block' && "
                                       "document.getElementById('error-text').textContent", 60) or ""
            check("levels/level_0.json" in message and "malformed JSON" in message,
                  "a level file that does not load is named in an error on the page", message[:200])
            with open(os.path.join(output, "web-page-broken-level.png"), "wb") as f:
                f.write(browser.screenshot())
        finally:
            browser.close()
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def vibrate_on_trade_pick(browser, server):
    """The page's navigator.vibrate, wrapped before the game loads so that its calls are counted."""
    script = browser.call("Page.addScriptToEvaluateOnNewDocument", source=(
        "window.tradesfolkVibrations = [];"
        "navigator.vibrate = function (pattern) { window.tradesfolkVibrations.push(pattern); return true; };"))
    try:
        browser.navigate(server.url + "?autoplay=1")
        picked = browser.wait_for_console("Feedback: TRADE_PICKED", 120)
        check(picked is not None, "the autopilot picks a trade on the page")
        calls = browser.evaluate("window.tradesfolkVibrations")
        check(bool(calls) and all(isinstance(c, int) and 0 < c <= 200 for c in calls),
              "a trade pick calls navigator.vibrate with a short pulse", str(calls))
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])


def threads_when_isolated(page, output):
    server = PageServer(page, isolated=True)
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.navigate(server.url)
        started = browser.wait_for_console("Level 0 started", 90)
        built = [line for _, line in browser.console if "Page build:" in line]
        check(started is not None and built and "threads=1" in built[0],
              "a cross-origin isolated page runs the threads variant and plays", built[0] if built else "no build line")
        browser.pump(1.0)
        ground, _, _ = classify(browser.screenshot())
        check(ground > 0.2, "the threads variant draws the level", "%.0f%% ground" % (100 * ground))
    finally:
        browser.close()
        server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the web build folder (made when missing)")
    parser.add_argument("--output", required=True, help="where the screenshots go")
    args = parser.parse_args()
    build(args.build)
    page = os.path.join(args.build, "web")
    server = PageServer(page)
    browser = Browser(WIDTH, HEIGHT)
    try:
        play(browser, server.url, args.output)
        built = [line for _, line in browser.console if "Page build:" in line]
        check(built and "threads=0" in built[0] and "simd=1" in built[0],
              "without isolation the page runs the one-thread game, built with SIMD", built[0] if built else "")
        context_lost_and_restored(browser, args.output)
        gamepad_and_second_finger(browser)
        stalled_collector(browser, server)
        reload_keeps_profile(browser, server, args.output)
        vibrate_on_trade_pick(browser, server)
    finally:
        if failures:
            print("Chromium's log ends:\n" + browser.log_tail())
        browser.close()
        server.close()
    broken_level(page, args.build, args.output)
    threads_when_isolated(page, args.output)
    print("%d failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
