#pragma once

#include <filesystem>
#include <functional>
#include <memory>

class QSplashScreen;

namespace vqmap {
class Timer;
}

namespace lorvane {

// The splash screen, shown from the start for at least kMinimumMs of the engine's scheduler
// time, unscaled and centred on the screen. An image that cannot be read shows no splash
// window, but the wait still holds.
class SplashScreen {
public:
    static constexpr double kMinimumMs = 2000;

    explicit SplashScreen(const std::filesystem::path& image);
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // Runs `open` once the minimum time is over (at once if it is), then closes the splash.
    void whenDone(std::function<void()> open);
    bool isShowing() const;
    bool isOver() const { return over_; }

private:
    void finish();

    std::unique_ptr<QSplashScreen> splash_;
    std::shared_ptr<vqmap::Timer> timer_;
    std::function<void()> open_;
    bool elapsed_ = false;
    bool over_ = false;
};

}  // namespace lorvane
