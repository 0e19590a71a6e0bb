/*
 * Plays the mixer's mono output on both channels of a Web Audio context. Open creates the context
 * and a script node; the node's callback calls the exported render function with the device
 * pointer, and Render fills a buffer in WebAssembly memory that the script copies out. Close
 * unhooks the callback, so the page no longer holds a way to call the device.
 */
#include "engine/platform/web/emscripten/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace {

// Opens the context and its node; fills info[0..1] with the context's rate and its base latency
// in seconds. Returns 0 when the browser has no Web Audio.
// clang-format off
EM_JS(int, TradesfolkAudioOpen, (void* device, int sampleRate, int bufferFrames, double* info), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var context;
  try {
    // Some browsers throw for a rate they do not support; the second try takes their default, and
    // the caller learns the real rate through info[0].
    context = new Context({sampleRate : sampleRate});
  } catch (e) {
    try {
      context = new Context();
    } catch (e2) {
      return 0;
    }
  }
  // Held until the player touches the page, whatever the browser's autoplay rule.
  if (context.state === 'running') context.suspend();
  var node = context.createScriptProcessor(bufferFrames, 1, 2);
  node.onaudioprocess = function(event) {
    var out = event.outputBuffer;
    var frames = out.length;
    // Render returns a byte address; shifting by 2 gives the index among 4-byte floats, so address
    // 4096 becomes index 1024.
    var at = Module['_TradesfolkAudioRender'](device, frames) >> 2;
    // Looked up after the render call, because memory growth replaces HEAPF32.
    var mono = HEAPF32.subarray(at, at + frames);
    out.getChannelData(0).set(mono);
    out.getChannelData(1).set(mono);
  };
  node.connect(context.destination);
  var events = [ 'touchstart', 'touchend', 'pointerdown', 'mousedown', 'click', 'keydown' ];
  var audio = {context : context, node : node};
  audio.resume = function() {
    // The listeners go only once the context really runs; a gesture the browser does not accept
    // leaves them for the next one.
    context.resume().then(function() {
      if (context.state !== 'running') return;
      events.forEach(function(name) { window.removeEventListener(name, audio.resume, true); });
    });
  };
  events.forEach(function(name) { window.addEventListener(name, audio.resume, true); });
  Module['tradesfolkAudio'] = audio;
  HEAPF64[info >> 3] = context.sampleRate;
  HEAPF64[(info >> 3) + 1] = context.baseLatency || 0;
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, TradesfolkAudioClose, (), {
  var audio = Module['tradesfolkAudio'];
  if (!audio) return;
  [ 'touchstart', 'touchend', 'pointerdown', 'mousedown', 'click', 'keydown' ].forEach(function(name) {
    // Removal matches only with the same function and the same capture flag as when added.
    window.removeEventListener(name, audio.resume, true);
  });
  audio.node.onaudioprocess = null;
  audio.node.disconnect();
  audio.context.close();
  Module['tradesfolkAudio'] = null;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* TradesfolkAudioRender(void* device, int frames) {
  return static_cast<engine::web::WebAudioDevice*>(device)->Render(frames);
}

namespace engine::web {

WebAudioDevice::~WebAudioDevice() { Close(); }

bool WebAudioDevice::Open(AudioMixer& mixer, std::string& error) {
  // Reopening replaces the earlier context instead of leaving it playing beside the new one.
  Close();
  // The browser may ask for up to its largest buffer; room for that is made once, here.
  _buffer.assign(16384, 0.0f);
  double info[2] = {0.0, 0.0};
  if (!TradesfolkAudioOpen(this, mixer.SampleRate(), kBufferFrames, info)) {
    error = "this browser has no Web Audio";
    return false;
  }
  if (int(info[0]) != mixer.SampleRate()) {
    Log::Warning(fmt::format("Web Audio runs at {} Hz, not the mixer's {} Hz: sounds play off pitch", info[0],
                             mixer.SampleRate()));
  }
  _mixer = &mixer;
  _open = true;
  _info.name = "web audio";
  _info.sampleRate = int(info[0]);
  _info.bufferFrames = kBufferFrames;
  _info.channels = 2;
  // One buffer plus the context's own latency: 1024 frames at 48000 Hz are 0.021 s, and with a
  // base latency of 0.01 s that makes 0.031 s. The lower bound of 1.0 prevents a division by zero.
  _info.latencySeconds = double(kBufferFrames) / std::max(1.0, info[0]) + info[1];
  return true;
}

void WebAudioDevice::Close() {
  // The page has a single audio slot, so a device that never opened must not close what another
  // one put there.
  if (!_open) return;
  TradesfolkAudioClose();
  _open = false;
  _mixer = nullptr;
}

float* WebAudioDevice::Render(int frames) {
  // Keeps the mixer from writing past the buffer, whatever frame count the page passes.
  frames = std::clamp(frames, 0, int(_buffer.size()));
  if (_mixer != nullptr) {
    _mixer->Render(_buffer.data(), frames, 1);
  } else {
    std::fill(_buffer.begin(), _buffer.begin() + frames, 0.0f);
  }
  return _buffer.data();
}

}  // namespace engine::web
