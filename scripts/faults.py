#!/usr/bin/env python3
"""Puts careless changes into a copy of the tree, one at a time, and reports which ones no test catches.

    python3 scripts/faults.py                   every fault
    python3 scripts/faults.py --list            the faults, by module
    python3 scripts/faults.py --module store    the faults of one module (repeatable)
    python3 scripts/faults.py --only NAME,NAME  the named faults
    python3 scripts/faults.py --check           only checks that every fault still finds its text

Each fault is a file, an exact text in it and what a careless edit would make of it. The copy is a git
worktree of the clone's last commit (commit first: uncommitted changes are not in the copy), kept with
its own build folder under --work between runs, so a run rebuilds only what a fault touches. For each
fault the script puts the change in, builds only the programs that hold that module's tests with
ninja, runs those tests with CTest and puts the text back. A fault is "caught" when a test fails (or
times out); "missed" when every test passes; a fault whose change does not build or whose text is no
longer found is reported as broken: mend it, the code moved on.

Run it on demand and before an issue that added code is resolved, not in CI: the whole list takes about
a quarter of an hour on a shared machine (the first run also builds the copy once). Grow the list as the
code grows, a few faults per new module.
"""

from __future__ import annotations

import argparse
import dataclasses
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

# What each module's faults build and run: ninja targets and a CTest name pattern.
MODULES = {
    "store": (["parallel_tests", "web_service_tests", "game_tests"],
              "SqlitePreferenceStoreTest|UnwritableDiskTest|ForeignFileTest|AnalyticsQueueTest|"
              "StoredProfileTest|PersistenceTest"),
    "page profile": (["web_service_tests", "parallel_tests"],
                     "WebPreferenceStoreTest|WebAnalytics|StoredProfileTest"),
    "analytics": (["parallel_tests", "web_service_tests"], "Analytics"),
    "seed": (["app_tests", "tradesfolk"], "AppTest\\.(TheSameSeed|ARunWithoutASeed|ASeedThat)"),
    "tutorial arrow": (["game_tests"], "TutorialTest|TutorialArrowTest"),
    "ui layout": (["engine_tests", "game_tests"], "CanvasScale|ScreenEdgePlacement|HudLayout|GoalMarkers|UiTest"),
    "reveal cut": (["engine_tests", "render_tests"], "RenderQueueTest|SceneRenderTest|RevealRenderTest"),
    "skin weights": (["engine_tests"], "SkinnedMeshRenderer|CharacterSkinTest"),
    "job system": (["parallel_tests"], "ParallelForTest|ThreadPoolJobSystemTest|FrameArrayTest"),
    "crowd": (["game_tests"], "Crowd"),
    "window": (["desktop_tests", "engine_tests"], "FrameLoop|InspectorInputGate|Pointer"),
    "audio": (["engine_tests", "parallel_tests", "desktop_tests"], "VoiceStealing|BusLevel|MixerFixture|AudioSystem|NullAudioDevice|SoundSynth|AudioThreads|SdlAudio"),
    "feedback": (["game_tests"], "CueLimiter|FeedbackTable|GameFeedback|PlayerSettings|CounterEffects"),
    "pause": (["game_tests"], "PauseMenu"),
}


@dataclasses.dataclass
class Fault:
    module: str
    name: str
    file: str
    find: str
    replace: str


FAULTS = [
    # The profile on the desktop.
    Fault("store", "a-full-disk-counts-as-damage", "engine/platform/desktop/SqliteDatabase.cpp",
          "return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;",
          "return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FULL;"),
    Fault("store", "any-failed-open-moves-the-file-aside", "engine/platform/desktop/SqliteDatabase.cpp",
          "if (failure == Failure::Other || !exists) {", "if (!exists) {"),
    Fault("store", "a-failed-flush-forgets-its-changes", "engine/platform/desktop/SqlitePreferenceStore.cpp",
          "    _failing = true;\n    return false;", "    _failing = true;\n    _pending.clear();\n    return false;"),
    Fault("store", "the-largest-integer-is-ignored", "engine/platform/desktop/SqlitePreferenceStore.cpp",
          "v > std::numeric_limits<int32_t>::max()", "v >= std::numeric_limits<int32_t>::max()"),
    Fault("store", "a-read-only-store-never-retries", "engine/platform/desktop/SqliteDatabase.cpp",
          "  if (!_readOnly) return true;\n  Failure failure", "  if (_readOnly) return false;\n  Failure failure"),
    Fault("store", "a-wrong-type-reads-as-zero", "engine/platform/PreferenceStore.cpp",
          "    WarnOfWrongType(key, \"an integer\");\n    return fallback;",
          "    WarnOfWrongType(key, \"an integer\");\n    return 0;"),
    # The profile in the page.
    Fault("page profile", "the-largest-integer-is-ignored", "engine/platform/web/WebPreferenceStore.cpp",
          "v > std::numeric_limits<int32_t>::max()", "v >= std::numeric_limits<int32_t>::max()"),
    Fault("page profile", "the-smallest-integer-is-ignored", "engine/platform/web/WebPreferenceStore.cpp",
          "v < std::numeric_limits<int32_t>::min()", "v <= std::numeric_limits<int32_t>::min()"),
    Fault("page profile", "a-refused-flush-forgets-its-changes", "engine/platform/web/WebPreferenceStore.cpp",
          "    _failing = true;\n    return false;", "    _failing = true;\n    _pending.clear();\n    return false;"),
    Fault("page profile", "a-number-with-a-fraction-reads-as-an-integer", "engine/platform/web/WebPreferenceStore.cpp",
          "if (value.is_number_integer()) {", "if (value.is_number()) {"),
    # Analytics.
    Fault("analytics", "the-queue-holds-one-more-than-its-capacity", "engine/platform/desktop/AnalyticsQueue.cpp",
          "if (_count >= _capacity) {", "if (_count > _capacity) {"),
    Fault("analytics", "a-refused-upload-counts-as-delivered", "engine/platform/desktop/AnalyticsSender.cpp",
          "result->status >= 200 && result->status < 300", "result->status >= 200 && result->status < 500"),
    Fault("analytics", "a-new-event-does-not-wake-the-sender", "engine/platform/desktop/QueuedAnalytics.cpp",
          "  if (_sender) _sender->Wake();\n", ""),
    Fault("analytics", "the-page-queue-reuses-the-last-number", "engine/platform/web/WebAnalyticsQueue.cpp",
          "_next = std::max(_next, e.seq + 1);", "_next = std::max(_next, e.seq);"),
    # Replaying a run.
    Fault("seed", "a-run-without-seed-leaves-it-to-the-clock", "app/main.cpp",
          "  options.seed = seedOption->count() > 0 ? seed\n",
          "  if (seedOption->count() > 0) options.seed = seed;\n  if (false) options.seed = seedOption->count() > 0 ? seed\n"),
    # The tutorial's arrow.
    Fault("tutorial arrow", "the-top-margin-is-lost", "game/Source/Controllers/TutorialController.cpp",
          "y > height - kScreenMargin;", "y > height;"),
    Fault("tutorial arrow", "the-bob-is-half-as-fast", "game/Source/Controllers/TutorialController.cpp",
          "kBobHeight * std::sin(2.0f * t)", "kBobHeight * std::sin(t)"),
    Fault("tutorial arrow", "the-bob-is-half-as-high", "game/Source/Controllers/TutorialController.cpp",
          "y += kHoverHeight + kBobHeight * std::sin", "y += kHoverHeight + 0.5f * kBobHeight * std::sin"),
    Fault("tutorial arrow", "the-height-clamp-uses-the-width", "game/Source/Controllers/TutorialController.cpp",
          "y = std::clamp(y, kScreenMargin, height - kScreenMargin);",
          "y = std::clamp(y, kScreenMargin, width - kScreenMargin);"),
    Fault("tutorial arrow", "the-centre-uses-the-width-for-y", "game/Source/Controllers/TutorialController.cpp",
          "d(x - width * 0.5f, y - height * 0.5f)", "d(x - width * 0.5f, y - width * 0.5f)"),
    # UI layout.
    Fault("ui layout", "the-canvas-scales-by-the-larger-ratio", "engine/ui/CanvasScaler.cpp",
          "return std::min(shortSide / referenceShort, longSide / referenceLong);",
          "return std::max(shortSide / referenceShort, longSide / referenceLong);"),
    Fault("ui layout", "a-point-behind-the-camera-is-not-mirrored", "game/Source/UI/ScreenEdgePlacement.cpp",
          "if (projected.z <= 0.0f) p = screenSize - p;", "if (projected.z < -1.0e30f) p = screenSize - p;"),
    # The reveal cut.
    Fault("reveal cut", "the-shader-cuts-from-the-world-origin", "engine/render/gl/SceneShaders.h",
          "float height = vWorldPosition.y - vReveal.x;", "float height = vWorldPosition.y;"),
    Fault("reveal cut", "the-cut-base-is-the-local-height", "engine/render/RenderQueue.cpp",
          "base = parent->Position().y;", "base = parent->LocalPosition().y;"),
    # The characters' skin weights.
    Fault("skin weights", "the-forearm-follows-the-upper-arm", "engine/render/meshes/CharacterMeshes.cpp",
          "Bind((std::string(side) + \"LowerArm\").c_str());", "Bind((std::string(side) + \"UpperArm\").c_str());"),
    Fault("skin weights", "the-head-follows-the-chest", "engine/render/meshes/CharacterMeshes.cpp",
          "    Bind(\"Head\");", "    Bind(\"Chest\");"),
    Fault("skin weights", "the-thigh-follows-the-shin", "engine/render/meshes/CharacterMeshes.cpp",
          "      Bind((std::string(side) + \"UpperLeg\").c_str());",
          "      Bind((std::string(side) + \"LowerLeg\").c_str());"),
    Fault("skin weights", "the-torso-blend-is-upside-down", "engine/render/meshes/CharacterMeshes.cpp",
          "return Pair(hips, spine, t);", "return Pair(spine, hips, t);"),
    # The job system.
    Fault("job system", "a-finished-thread-takes-no-other-batches", "engine/jobs/ThreadPoolJobSystem.cpp",
          "for (int k = 0; k < _threadCount; ++k) {", "for (int k = 0; k < 1; ++k) {"),
    Fault("job system", "a-single-sleeper-is-not-woken", "engine/jobs/ThreadPoolJobSystem.cpp",
          "if (_sleepers.load() > 0) {", "if (_sleepers.load() > 1) {"),
    # The crowd.
    Fault("crowd", "no-recount-after-separation", "game/Source/Controllers/CrowdFastPipeline.cpp",
          "  if (!(separated == _followCounts)) pass(separated);\n", ""),
    Fault("crowd", "twenty-followers-are-already-too-many", "game/Source/Jobs/CrowdPointsMoveJob.cpp",
          "nFollow <= 20", "nFollow < 20"),
    Fault("crowd", "separation-does-not-clamp-into-the-area", "game/Source/Jobs/CrowdPointsCollisionJob.cpp",
          "  r.SetCurrentPosition(r.CurrentBounds().ClosestPoint(r.CurrentPosition()));\n"
          "  uint32_t s = XorShift(static_cast<uint32_t>(index) + 1u);\n"
          "  const int n = static_cast<int>(PointTransformDatas.size());\n  int measured",
          "  uint32_t s = XorShift(static_cast<uint32_t>(index) + 1u);\n"
          "  const int n = static_cast<int>(PointTransformDatas.size());\n  int measured"),
    # The window.
    Fault("window", "the-mouse-is-not-flipped-to-y-up", "engine/platform/sdl/SdlWindow.cpp",
          "return Vec2(x * scale, height - y * scale);", "return Vec2(x * scale, y * scale);"),
    # The mixer.
    Fault("audio", "the-limiter-lets-full-scale-through", "engine/audio/AudioMixer.cpp",
          "constexpr float kLimiterCeiling = 0.98f;", "constexpr float kLimiterCeiling = 1.5f;"),
    Fault("audio", "an-effect-steals-the-music", "engine/audio/AudioMixer.cpp",
          "    if (voice.bus == AudioBus::Music) continue;\n", ""),
    Fault("audio", "the-master-mute-is-ignored", "engine/audio/AudioMixer.cpp",
          "float sample = _muted ? 0.0f : _mix[size_t(i)];", "float sample = _mix[size_t(i)];"),
    Fault("audio", "stealing-takes-the-loudest-voice", "engine/audio/AudioMixer.cpp",
          "gain < quietestGain ||", "gain > quietestGain ||"),
    # The game's sounds and their settings.
    Fault("feedback", "the-rate-limit-lets-every-join-through", "game/Source/Feedback/CueLimiter.cpp",
          "d.play = !_played || now - _lastPlay >= interval - 1e-9;", "d.play = true;"),
    Fault("feedback", "the-streak-pitch-has-no-cap", "game/Source/Feedback/CueLimiter.cpp",
          "d.pitchFactor = std::min(1.0f + cue.streakPitchStep * static_cast<float>(_streak), cue.streakPitchMax);",
          "d.pitchFactor = 1.0f + cue.streakPitchStep * static_cast<float>(_streak);"),
    Fault("feedback", "a-setting-is-stored-but-not-flushed", "game/Source/PlayerSettings.cpp",
          "  _store.SetInt(key, value);\n  _store.Flush();", "  _store.SetInt(key, value);"),
    Fault("feedback", "vibration-ignores-its-switch", "game/Source/PlayerSettings.cpp",
          "  _haptics.SetEnabled(_hapticsOn);", "  _haptics.SetEnabled(true);"),
    # The pause menu.
    Fault("pause", "restart-does-not-ask", "game/Source/UI/PauseMenuState.cpp",
          "      if (input == I::RESTART) _screen = S::CONFIRM_RESTART;",
          "      if (input == I::RESTART) _screen = S::PLAYING;"),
    Fault("pause", "no-from-the-question-restarts-anyway", "game/Source/UI/PauseMenuState.cpp",
          "      if (input == I::YES) {", "      if (input == I::YES || input == I::NO) {"),
    Fault("pause", "pausing-leaves-game-time-running", "game/Source/UI/PauseMenu.cpp",
          "e.GetTime().SetTimeScale(_state.Paused() ? 0.0f : 1.0f);", "e.GetTime().SetTimeScale(1.0f);"),
]


def run(cmd, log=None, env=None, timeout=None):
    """Runs `cmd` with its output in `log` (a file) or discarded; returns the exit status."""
    out = open(log, "w") if log else subprocess.DEVNULL
    try:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, env=env, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return -1
    finally:
        if log:
            out.close()


def prepare_copy(repo: Path, tree: Path) -> str:
    """Makes `tree` a clean worktree at the clone's last commit; returns the commit."""
    head = subprocess.check_output(["git", "-C", str(repo), "rev-parse", "HEAD"], text=True).strip()
    if not (tree / ".git").exists():
        tree.parent.mkdir(parents=True, exist_ok=True)
        subprocess.check_call(["git", "-C", str(repo), "worktree", "add", "-q", "--detach", str(tree), head])
    else:
        # An interrupted run may have left a fault in: put every file back before moving on.
        subprocess.check_call(["git", "-C", str(tree), "checkout", "-q", "--", "."])
        subprocess.check_call(["git", "-C", str(tree), "checkout", "-q", "--detach", head])
    return head


def check(tree: Path, faults) -> list[str]:
    """What is wrong with the faults whose text is not found exactly once."""
    problems = []
    for f in faults:
        path = tree / f.file
        if not path.exists():
            problems.append(f"{f.module}/{f.name}: {f.file} does not exist")
            continue
        n = path.read_text().count(f.find)
        if n != 1:
            problems.append(f"{f.module}/{f.name}: its text is found {n} times in {f.file}, not once")
    return problems


def ctest_command(build: Path, pattern: str, jobs: int):
    cmd = ["ctest", "--test-dir", str(build), "-R", pattern, "-E", "web_page", "-j", str(jobs),
           "--timeout", "180", "--no-tests=error", "--stop-on-failure", "--output-on-failure"]
    # The render tests draw into a hidden window: give them a display when there is none.
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        cmd = ["xvfb-run", "-a"] + cmd
    return cmd


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="list the faults and stop")
    parser.add_argument("--check", action="store_true", help="check that every fault finds its text, and stop")
    parser.add_argument("--module", action="append", default=[], help="only this module's faults")
    parser.add_argument("--only", default="", help="only these faults (names, comma-separated)")
    parser.add_argument("--work", default="/tmp/tradesfolk-faults", help="where the copy and its build live")
    parser.add_argument("--jobs", type=int, default=4, help="parallel build and test jobs (default 4)")
    args = parser.parse_args()

    faults = FAULTS
    unknown = [m for m in args.module if m not in MODULES]
    if unknown:
        print(f"unknown module {unknown[0]!r}; the modules are: {', '.join(MODULES)}", file=sys.stderr)
        return 2
    if args.module:
        faults = [f for f in faults if f.module in args.module]
    if args.only:
        names = [n.strip() for n in args.only.split(",") if n.strip()]
        missing = [n for n in names if not any(f.name == n for f in FAULTS)]
        if missing:
            print(f"no fault is named {missing[0]!r} (see --list)", file=sys.stderr)
            return 2
        faults = [f for f in faults if f.name in names]
    if args.list:
        for f in faults:
            print(f"{f.module:15} {f.name:48} {f.file}")
        print(f"{len(faults)} faults")
        return 0

    repo = Path(__file__).resolve().parent.parent
    work = Path(args.work)
    tree, build = work / "tree", work / "build"
    head = prepare_copy(repo, tree)
    problems = check(tree, faults)
    if problems or args.check:
        for p in problems:
            print(p, file=sys.stderr)
        if not problems:
            print(f"all {len(faults)} faults find their text")
        return 1 if problems else 0

    if not (build / "build.ninja").exists():
        print(f"configuring {build}: the first build of the copy builds everything once", flush=True)
        if run(["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
               log=work / "configure.log") != 0:
            print(f"configuring failed: see {work / 'configure.log'}", file=sys.stderr)
            return 1

    all_targets = sorted({t for f in faults for t in MODULES[f.module][0]})
    print(f"copy at {head[:10]}: building {' '.join(all_targets)}; the modules' tests must pass unchanged", flush=True)
    if run(["ninja", "-C", str(build), "-j", str(args.jobs)] + all_targets, log=work / "build.log") != 0:
        print(f"the unchanged copy does not build: see {work / 'build.log'}", file=sys.stderr)
        return 1
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    for module in sorted({f.module for f in faults}):
        log = work / f"baseline-{module.replace(' ', '-')}.log"
        if run(ctest_command(build, MODULES[module][1], args.jobs), log=log, env=env) != 0:
            print(f"the tests of '{module}' fail without any fault: see {log}", file=sys.stderr)
            return 1

    results = []
    started = time.time()
    for i, f in enumerate(faults, 1):
        path = tree / f.file
        original = path.read_bytes()
        slug = f"{f.module.replace(' ', '-')}-{f.name}"
        t0 = time.time()
        try:
            path.write_bytes(original.replace(f.find.encode(), f.replace.encode(), 1))
            targets, pattern = MODULES[f.module]
            if run(["ninja", "-C", str(build), "-j", str(args.jobs)] + targets, log=work / f"{slug}.build.log") != 0:
                verdict = "broken (does not build)"
            else:
                status = run(ctest_command(build, pattern, args.jobs), log=work / f"{slug}.test.log", env=env)
                verdict = "caught" if status != 0 else "MISSED"
        finally:
            path.write_bytes(original)
        results.append((f, verdict))
        print(f"[{i}/{len(faults)}] {f.module:15} {f.name:48} {verdict:8} {time.time() - t0:5.0f} s", flush=True)

    # Leave the copy built as it stands, so that the next run starts from there.
    run(["ninja", "-C", str(build), "-j", str(args.jobs)] + all_targets, log=work / "build.log")
    caught = [f for f, v in results if v == "caught"]
    missed = [f for f, v in results if v == "MISSED"]
    broken = [f for f, v in results if v.startswith("broken")]
    print(f"\n{len(caught)} of {len(results)} faults caught, {len(missed)} missed, {len(broken)} broken "
          f"({(time.time() - started) / 60:.0f} min; logs in {work})")
    for f in missed:
        print(f"  missed: {f.module}/{f.name} ({f.file})")
    for f in broken:
        print(f"  broken: {f.module}/{f.name} ({f.file})")
    return 0 if not missed and not broken else 1


if __name__ == "__main__":
    sys.exit(main())
