#pragma once
/// The social platform's SDK as the game uses it: an is-initialised query, initialisation with a
/// completion callback and a hide callback (told whether the game is shown while the SDK's own
/// screens come and go), and the app-activation event.

#include <functional>

namespace engine {

class DelayScheduler;

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHide) = 0;
  virtual void ActivateApp() = 0;
};

/// The stand-in used on the desktop and in tests: initialisation completes on the next frame
/// (on the main thread, like the real SDK's callback) and succeeds unless told to fail; hiding and
/// showing the game can be simulated.
class LocalSocialSdk final : public SocialSdk {
 public:
  explicit LocalSocialSdk(DelayScheduler& delays) : _delays(delays) {}

  bool IsInitialized() const override { return _initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) override;
  void ActivateApp() override { ++_activations; }

  void SetInitFails(bool fails) { _initFails = fails; }
  /// Calls the hide callback as the SDK would when its screens cover or uncover the game.
  void SimulateGameShown(bool shown);
  int Activations() const { return _activations; }
  int InitCalls() const { return _initCalls; }

 private:
  DelayScheduler& _delays;
  std::function<void(bool)> _onHide;
  bool _initialized = false;
  bool _initFails = false;
  int _activations = 0;
  int _initCalls = 0;
};

}  // namespace engine
