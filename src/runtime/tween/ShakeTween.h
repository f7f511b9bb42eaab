#pragma once
// A shake: moves a vector value (float x, y, z members) around where it was
// and back to it, `vibrato` times a second, each swing turned from the
// opposite of the last one by up to `randomness` degrees in the x-y plane,
// optionally fading out. The random turns come from the tween layer's own
// generator, so shakes never change what the game's random numbers do.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "runtime/engine/Debug.h"
#include "runtime/tween/TweenChain.h"
#include "runtime/tween/TweenManager.h"

namespace tween {

// The tween layer's random numbers in 0..1 (a fixed-seed sequence).
[[nodiscard]] float ShakeRandom();

template <typename V>
class ShakeTween : public TweenChain<ShakeTween<V>> {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    ShakeTween(Getter getter, Setter setter, float duration, V strength, int vibrato, float randomness, bool fadeOut)
        : getter_(std::move(getter)), setter_(std::move(setter)), strength_(strength),
          vibrato_(vibrato < 1 ? 1 : vibrato), randomness_(randomness), fadeOut_(fadeOut) {
        this->SetDurationArgument(duration);
        this->SetEase(Ease::Linear);
    }

protected:
    bool Startup() override {
        if (!getter_ || !setter_) {
            engine::Debug::LogError("[ERROR] Shake has no getter or setter, it is killed.");
            return false;
        }
        start_ = getter_();
        const int swings = std::max(2, static_cast<int>(std::lround(vibrato_ * this->Duration(false))));
        offsets_.assign(1, V{});
        constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
        float angle = ShakeRandom() * 360.0f;
        for (int i = 1; i < swings; ++i) {
            const float fade = fadeOut_ ? 1.0f - static_cast<float>(i - 1) / (swings - 1) : 1.0f;
            V offset{};
            offset.x = std::cos(angle * kDeg) * strength_.x * fade;
            offset.y = std::sin(angle * kDeg) * strength_.y * fade;
            offset.z = 0;
            offsets_.push_back(offset);
            angle = angle + 180.0f + (ShakeRandom() * 2.0f - 1.0f) * randomness_;
        }
        offsets_.push_back(V{});  // ends where it started
        return true;
    }

    void Render(double time, int /*loopIndex*/) override {
        const double length = this->Duration(false);
        const double fraction = length > 0 ? this->EaseAt(static_cast<float>(time / length)) : 1.0;
        const double position = fraction * static_cast<double>(offsets_.size() - 1);
        std::size_t i = static_cast<std::size_t>(position);
        if (i >= offsets_.size() - 1) {
            setter_(start_ + offsets_.back());
            return;
        }
        const float t = static_cast<float>(position - static_cast<double>(i));
        setter_(start_ + offsets_[i] + (offsets_[i + 1] - offsets_[i]) * t);
    }

private:
    Getter getter_;
    Setter setter_;
    V strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    V start_{};
    std::vector<V> offsets_;
};

template <typename V, typename G, typename S>
std::shared_ptr<ShakeTween<V>> Shake(G getter, S setter, float duration, V strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true) {
    auto tween = std::make_shared<ShakeTween<V>>(typename ShakeTween<V>::Getter(std::move(getter)),
                                                 typename ShakeTween<V>::Setter(std::move(setter)), duration,
                                                 strength, vibrato, randomness, fadeOut);
    TweenManager::Register(tween);
    return tween;
}

}  // namespace tween
