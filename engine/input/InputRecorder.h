#pragma once
/// Writes what a person plays as an input script (InputScript.h), so that it can be played again:
/// the "Move" value whenever it changes, one finger's touches (the first to go down while none is
/// held: the game plays with multi-touch off) and the keys. Add it after every other source, so
/// that the value it writes is the frame's final one. Times are real seconds from its first frame;
/// a recording made in the window plays back on the frames nearest to them, so it replays the
/// play closely rather than bit for bit, and a replay of it is reproducible in turn.

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/input/InputSource.h"
#include "engine/input/Pointer.h"

namespace engine {

class InputRecorder final : public InputSource {
 public:
  /// Opens (and empties) the file; null, with `error` naming the file, when it cannot be written.
  /// `header` goes first, as comment lines.
  static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& path, const std::string& header,
                                             std::string& error);
  /// Writes the script's end and closes the file.
  ~InputRecorder() override;

  void BeforePointers(InputSystem& input, double realTime) override;
  void Update(InputSystem& input, double realTime) override;

 private:
  InputRecorder(std::ofstream file, std::string action) : _file(std::move(file)), _action(std::move(action)) {}
  void Write(InputScript::Command command, Vec2 value = Vec2(0.0f), Key key = Key::Count);

  std::ofstream _file;
  std::string _action;
  double _startedAt = -1.0;
  double _now = 0.0;
  Vec2 _stick{0.0f};
  std::optional<PointerKey> _finger;
  std::array<bool, static_cast<size_t>(Key::Count)> _keysDown{};
};

}  // namespace engine
