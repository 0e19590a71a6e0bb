#!/usr/bin/env python3
"""Where the page's game frame goes: Chromium's sampling profiler over the first level with a crowd of
N workers, the autopilot playing, the null renderer (?render=0), one thread (not isolated) unless
--isolated. Prints the functions with the most self time, as a share of the samples.

The page needs its functions' names: link it again with --profiling-funcs into a folder of its own,
  cd build/web && eval "$(ninja -t commands tradesfolk | tail -1 | sed 's/^: && //; s/ && :$//;
      s# -o web/tradesfolk.js # --profiling-funcs -o /tmp/named/tradesfolk.js #')"
(the threads variant, for --isolated, the same way in build/web-threads, its output tradesfolk-threads.js),
then
  bench/web_profile.py --web build/web --named /tmp/named [--workers 1000] [--frames 600] [--top 30]
"""

import argparse
import collections
import os
import shutil
import tempfile

from web_bench import crowd_assets, page_with_assets  # noqa: E402  (also puts tests/web on the path)
from browser import Browser, PageServer  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the web build folder (with web/ and fonts/)")
    parser.add_argument("--named", required=True, help="a folder with the game's .js and .wasm linked with names")
    parser.add_argument("--workers", type=int, default=1000)
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--top", type=int, default=30)
    parser.add_argument("--isolated", action="store_true", help="serve cross-origin isolated (the threads variant)")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tradesfolk-web-profile-")
    try:
        assets = os.path.join(work, "assets")
        crowd_assets(assets, args.workers)
        folder = os.path.join(work, "page")
        page_with_assets(os.path.join(args.web, "web"), args.web, assets, folder)
        for name in os.listdir(args.named):
            shutil.copy(os.path.join(args.named, name), folder)
        server = PageServer(folder, isolated=args.isolated)
        browser = Browser()
        try:
            browser.call("Profiler.enable")
            browser.call("Profiler.setSamplingInterval", interval=200)
            browser.navigate(server.url + "?autoplay=1&frames=%d&render=0" % args.frames)
            if not browser.wait_for_console("First frame", 120):
                raise SystemExit("the page did not draw its first frame")
            browser.call("Profiler.start")
            line = browser.wait_for_console("frame ms:", 120 + args.frames)
            profile = browser.call("Profiler.stop", timeout=120)["profile"]
        finally:
            browser.close()
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(line)
    # Self time by function, and time with callees (each sample counted once a function on its stack),
    # as shares of the samples the page was busy (idle left out).
    nodes = {node["id"]: node for node in profile["nodes"]}
    parent = {child: node["id"] for node in profile["nodes"] for child in node.get("children", [])}
    name = {i: node["callFrame"]["functionName"] or "(anonymous)" for i, node in nodes.items()}
    self_hits, total_hits = collections.Counter(), collections.Counter()
    for i, node in nodes.items():
        hits = node.get("hitCount", 0)
        if not hits or name[i] == "(idle)":
            continue
        self_hits[name[i]] += hits
        seen, at = set(), i
        while at is not None:
            seen.add(name[at])
            at = parent.get(at)
        for n in seen:
            total_hits[n] += hits
    busy = sum(self_hits.values()) or 1
    for title, counter in (("self", self_hits), ("with callees", total_hits)):
        print("%s, %% of the busy samples (%d):" % (title, busy))
        for n, hits in counter.most_common(args.top):
            print("%6.2f%%  %s" % (100.0 * hits / busy, n[:150]))


if __name__ == "__main__":
    main()
