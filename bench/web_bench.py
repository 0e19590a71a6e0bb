#!/usr/bin/env python3
"""The web page against the desktop build, on this machine, in one run.

  - page load to first frame (headless Chromium, 390 x 844, SwiftShader's WebGL2), median of 3 loads,
    each load's steps (ms since the page began loading) on a line of its own;
  - the page's sizes: tradesfolk.wasm, tradesfolk.js and the packed assets, raw and gzipped;
  - the frame time of the first level with its crowd made 200, 1,000 and 5,000 workers strong, the
    autopilot playing, with the engine's null renderer on both sides, so that the figure is the game's
    frame (the crowd's jobs, the scene, the UI's layout) and not SwiftShader's drawing: on the page,
    the time inside the browser's frame callback (?render=0), served cross-origin isolated (the threads
    variant) and not (one thread); on the desktop, the headless game's frame, with the shipped job
    system and with the inline one. Ratios are web / desktop: "ratio" the isolated page against the
    shipped jobs, "ratio 1:1" the one-thread page against the inline jobs.
    The drawn page's own frame time (WebGL through SwiftShader) is printed beside it at 200 and 1,000.
    The 5k row is the most a level may hold: 5,000 workers with the ones its buildings add;
  - a phone's budget: Green Hollow and Grand Harbor drawn, the autopilot playing, under Chromium's CPU
    throttling at 4x and 6x (as DevTools emulates a mid-range and a low-end phone): the whole frame,
    and the page's own work, which is the frame less its waits on the software GPU (timed apart: a
    phone draws on its own GPU).
The last line is the summary:
  web-summary simd=<0|1> threads=<0|1> wasm_kb=<gzipped> data_kb=<gzipped> first_frame_ms=<ms>
              frame_ms_gh_4x=<ms> frame_ratio_200=<x> frame_ratio_1k=<x> frame_ratio_5k=<x>
  web_bench.py --web <web build folder> --desktop <tradesfolk executable> [--frames N]
"""

import argparse
import gzip
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser, PageServer  # noqa: E402

PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
FRAME_LINE = re.compile(r"frame ms: mean ([\d.]+) \| p50 ([\d.]+)")
WORK_LINE = re.compile(r"page work ms: mean ([\d.]+) \| p50 ([\d.]+)")
BUILD_LINE = re.compile(r"Page build: simd=(\d) threads=(\d)")
MAX_WORKERS = 5000  # what a level may hold, its buildings' added crowd included
LEVELS = {"Green Hollow": 0, "Grand Harbor": 7}


def sizes(page):
    out = {}
    for name in ("tradesfolk.wasm", "tradesfolk.js", "assets.data"):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        out[name] = (len(data), len(gzip.compress(data, 9)))
    return out


def crowd_assets(folder, workers):
    """A copy of the assets whose first level starts with `workers` workers spread over all its areas."""
    shutil.copytree(os.path.join(ROOT, "assets"), folder)
    path = os.path.join(folder, "levels", "level_0.json")
    with open(path) as f:
        level = json.load(f)
    fields = level["components"][0]["fields"]
    workers = min(workers, MAX_WORKERS - sum(b.get("addCrowdCount", 0) for b in fields["buildings"]))
    cooks = workers * 3 // 13
    fields["crowdSpawnDescriptions"] = [{"count": workers - cooks, "type": "BUILDER"}, {"count": cooks, "type": "COOK"}]
    areas = [c["id"] for c in level["children"] if any(k.get("type") == "BoundsData" for k in c.get("components", []))
             and c.get("id", "").startswith("a")]
    fields["startBounds"] = [{"ref": a} for a in areas]
    with open(path, "w") as f:
        json.dump(level, f)


def page_with_assets(page, build, assets, folder):
    os.makedirs(folder)
    for name in ("index.html", "tradesfolk.js", "tradesfolk.wasm", "tradesfolk-threads.js", "tradesfolk-threads.wasm",
                 "tradesfolk-threads.worker.js"):
        if os.path.exists(os.path.join(page, name)):
            shutil.copy(os.path.join(page, name), folder)
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    subprocess.run(["python3", PACKAGER, os.path.join(folder, "assets.data"), "--preload", assets + "@/assets",
                    os.path.join(build, "fonts") + "@/fonts", "--js-output=" + os.path.join(folder, "assets.js"),
                    "--no-node"], check=True, env=env, capture_output=True)


def web_frames(folder, frames, render, isolated=True):
    server = PageServer(folder, isolated=isolated)
    browser = Browser()
    try:
        browser.navigate(server.url + "?autoplay=1&frames=%d&render=%d" % (frames, 1 if render else 0))
        line = browser.wait_for_console("frame ms:", 120 + frames)
        if not line:
            raise SystemExit("the page did not report its frame times")
        return float(FRAME_LINE.search(line).group(2))
    finally:
        browser.close()
        server.close()


def phone_frames(page, level, throttle, frames):
    """(whole frame p50, page's own work p50) in ms of `level` drawn at 390 x 844 under `throttle`x CPU."""
    server = PageServer(page, isolated=True)
    browser = Browser()
    try:
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=(
            "localStorage.setItem('tradesfolk.prefs', JSON.stringify({version: 1, values: {GAME_LEVEL: %d}}));" % level))
        browser.call("Emulation.setCPUThrottlingRate", rate=throttle)
        browser.navigate(server.url + "?autoplay=1&frames=%d" % frames)
        if not browser.wait_for_console("page work ms:", 240 + frames):
            raise SystemExit("the page did not report its frame times (level %d, %dx)" % (level, throttle))
        text = "\n".join(line for _, line in browser.console)
        return float(FRAME_LINE.search(text).group(2)), float(WORK_LINE.search(text).group(2))
    finally:
        browser.close()
        server.close()


def first_frame(page):
    """(median first frame in ms, the build line's simd and threads)."""
    times, build = [], ("0", "0")
    for _ in range(3):
        server = PageServer(page, isolated=True)
        browser = Browser()
        try:
            browser.navigate(server.url)
            line = browser.wait_for_console("First frame", 60)
            times.append(float(re.search(r"First frame (\d+) ms", line).group(1)))
            print("  " + line, flush=True)  # each step's time since the page began loading
            found = [BUILD_LINE.search(text) for _, text in browser.console if BUILD_LINE.search(text)]
            build = found[0].groups() if found else build
        finally:
            browser.close()
            server.close()
    return statistics.median(times), build


def desktop_frames(exe, assets, frames, jobs):
    run = subprocess.run([exe, "--headless", "--temporary-profile", "--assets", assets, "--frames", str(frames + 30),
                          "--jobs", jobs], capture_output=True, text=True, check=True)
    return float(FRAME_LINE.search(run.stdout).group(2))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the web build folder (with web/ and fonts/)")
    parser.add_argument("--desktop", required=True, help="the desktop tradesfolk executable")
    parser.add_argument("--frames", type=int, default=240, help="frames timed at each crowd size")
    args = parser.parse_args()
    page = os.path.join(args.web, "web")

    size = sizes(page)
    for name, (raw, packed) in size.items():
        print("%-16s %8.0f kB  gzip %7.0f kB" % (name, raw / 1024, packed / 1024), flush=True)
    load_ms, (simd, threads) = first_frame(page)
    print("page load to first frame: %.0f ms (median of 3)" % load_ms, flush=True)

    print("%8s %12s %14s %14s %14s %8s %10s %14s" % ("workers", "web p50 ms", "web 1 thread", "desktop tbb",
                                                   "desktop inline", "ratio", "ratio 1:1", "web drawn p50"))
    ratios = {}
    work = tempfile.mkdtemp(prefix="tradesfolk-web-bench-")
    try:
        for workers in (200, 1000, 5000):
            assets = os.path.join(work, "assets-%d" % workers)
            crowd_assets(assets, workers)
            folder = os.path.join(work, "page-%d" % workers)
            page_with_assets(page, args.web, assets, folder)
            web = web_frames(folder, args.frames, render=False)
            one_thread = web_frames(folder, args.frames, render=False, isolated=False)
            drawn = "%.3f" % web_frames(folder, args.frames, render=True) if workers <= 1000 else "-"
            shipped = desktop_frames(args.desktop, assets, args.frames, "tbb")
            inline = desktop_frames(args.desktop, assets, args.frames, "inline")
            ratios[workers] = web / shipped
            print("%8d %12.3f %14.3f %14.3f %14.3f %8.2f %10.2f %14s" % (workers, web, one_thread, shipped, inline,
                                                                        web / shipped, one_thread / inline, drawn),
                  flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%-14s %9s %14s %16s" % ("level", "throttle", "frame p50 ms", "page work p50 ms"))
    phone = {}
    for name, level in LEVELS.items():
        for throttle in (4, 6):
            whole, work = phone_frames(page, level, throttle, args.frames)
            phone[(level, throttle)] = work
            print("%-14s %8dx %14.3f %16.3f" % (name, throttle, whole, work), flush=True)
    print("web-summary simd=%s threads=%s wasm_kb=%.0f data_kb=%.0f first_frame_ms=%.0f frame_ms_gh_4x=%.2f "
          "frame_ratio_200=%.2f frame_ratio_1k=%.2f frame_ratio_5k=%.2f"
          % (simd, threads, size["tradesfolk.wasm"][1] / 1024, size["assets.data"][1] / 1024, load_ms,
             phone[(LEVELS["Grand Harbor"], 4)], ratios[200], ratios[1000], ratios[5000]))


if __name__ == "__main__":
    main()
