#pragma once
/// What the engine keeps for the whole process rather than on an Engine. Everything else (the
/// scene and its object ids, the graphics device, render textures, compute shaders, baked
/// animations, the active render target, the random source, the services) lives on the Engine or
/// what it owns, so that two engines in one process share nothing. Kept process-wide, and why:
///
///   ComponentRegistry (assets/)     component types register from static initialisers, before
///                                   any engine exists, and a type is the same in every engine
///   Log (core/)                     one log and its sinks for the program, as for any program
///   the assert handler (core/)      a programming error is handled the same on every thread
///   ShaderProperty ids (render/)    name -> id, append only; ids are cached in function-local
///                                   statics (the game's property ids), so they must not differ
///                                   between engines; no engine can change another's ids
///   the coroutine frame pool        per thread, not per engine: spare frames for routines,
///     (routines/, thread_local)     holding no state an engine could see
///   analytics event ids             a random id generator under a lock; ids must be unique in
///     (platform/AnalyticsClient)    the process, not reproducible
///   browser callbacks (platform/    the browser calls back into one page: its pending fetches
///     web/emscripten)               are the page's, not an engine's
///   WorkerThreadTrial (platform/)   how many worker threads the process can start beside the
///                                   game: a fact about the process, tried once, not at each
///                                   engine's start
///
///   MeshLibrary, AnimationLibrary   catalogues of meshes and clips: the engine's primitives and
///     (render/, animation/)         the art a program registers once at start, before any
///                                   engine runs; read-only after that
///
/// Constant tables (the built-in layer names) hold no state that changes, so sharing them shares
/// nothing.
