/*
 * Plays the match-3 sounds by clip or by slot name. Awake finds the audio source and settles which
 * player is the Instance; Start then applies the stored volume and routes the level's sound
 * requests here. Those requests arrive at PlaySlot, which resolves the name to a clip and hands it
 * to PlayOneShot, directly or through the PlayLimitSound filter. The routing is repeated on every
 * level load.
 */
#include "match3/presentation/SoundBase.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Transform.h"

namespace Corvela {

SoundBase* SoundBase::Instance = nullptr;

SoundBase::~SoundBase() {
    // A torn-down world may skip OnDestroy; the level's events outlive it.
    OnDestroy();
}

void SoundBase::Awake() {
    source_ = GetComponent<audio::AudioSource>();
    if (source_ && source_->outputAudioMixerGroup()) mixer_ = source_->outputAudioMixerGroup()->audioMixer();
    // A player that already has a parent stays where the scene put it; only a root object is moved
    // to the camera.
    if (!transform()->parent()) {
        // Heard where the scene is looked at from.
        if (auto camera = engine::GameObject::FindWithTag("MainCamera"); engine::Alive(camera)) {
            transform()->SetParent(camera->transform(), false);
            transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
        }
    }
    // The first player to wake stays the Instance, and a later one destroys its own object.
    if (Instance && Instance != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
}

void SoundBase::Start() {
    // A duplicate turned away in Awake must neither set the volume nor subscribe to the level's
    // event.
    if (Instance != this) return;
    if (mixer_) mixer_->SetFloat("SoundVolume", InitScript::StoredMixerLevel(InitScript::kSoundKey));
    ServeLevelSounds();
    if (!listening_) {
        LevelManager::OnLevelLoaded.Add(engine::Delegate<void()>(this, &SoundBase::OnLevelLoaded));
        listening_ = true;
    }
}

// Can run twice, as a callback and again from the destructor. Clearing listening_ makes the second
// pass harmless, and the comparison keeps a departing duplicate from clearing the Instance that is
// in use.
void SoundBase::OnDestroy() {
    if (listening_) LevelManager::OnLevelLoaded.Remove(engine::Delegate<void()>(this, &SoundBase::OnLevelLoaded));
    listening_ = false;
    if (Instance == this) Instance = nullptr;
}

// The move loop may have been installed after this woke.
void SoundBase::OnLevelLoaded() { ServeLevelSounds(); }

void SoundBase::ServeLevelSounds() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    // The requests go to whichever sound player the scene has when they come.
    level->services.playSound = [](std::string_view slot, bool limited) {
        // The lambda captures nothing and reads Instance at call time, so it holds no pointer to a
        // player that may be gone; with no player the request is dropped.
        if (Instance) Instance->PlaySlot(slot, limited);
    };
    // Requests from the move loop carry no limit flag and are always played unlimited.
    level->moveLoopHooks().playSound = [](const std::string& slot) {
        if (Instance) Instance->PlaySlot(slot, false);
    };
}

void SoundBase::PlayOneShot(const Clip& clip) {
    if (!source_ || !clip) return;
    source_->PlayOneShot(clip, 1.0f);
}

void SoundBase::PlaySoundsRandom(const Clips& clips) {
    if (clips.empty()) return;
    PlayOneShot(clips[PickIndex(clips.size())]);
}

std::size_t SoundBase::PickIndex(std::size_t count) {
    // A list of one needs no draw, so the scene's sounds leave the game's random sequence alone.
    return count <= 1 ? 0 : static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)));
}

void SoundBase::PlayLimitSound(const Clip& clip) {
    // The limit goes by clip, not by slot, so two slots sharing a clip share the wait. A clip
    // started at 1.00 s is refused at 1.10 s and accepted again once Release has removed it, about
    // 0.2 s after its start. Direct PlayOneShot calls neither check the list nor add to it.
    if (!clip || std::find(clipsPlaying_.begin(), clipsPlaying_.end(), clip) != clipsPlaying_.end()) return;
    clipsPlaying_.push_back(clip);
    PlayOneShot(clip);
    StartCoroutine(Release(clip));
}

// Takes the clip by value: the coroutine goes on after its caller has returned, and a reference
// could then point to a clip that no longer exists.
engine::Routine SoundBase::Release(Clip clip) {
    co_await engine::WaitForSeconds(kLimitSeconds);
    std::erase(clipsPlaying_, clip);
}

// True means that the slot was resolved, not that a sound was heard: PlayLimitSound may still hold
// the clip back, and PlayOneShot does nothing without an audio source.
bool SoundBase::PlaySlot(std::string_view slot, bool limited) {
    struct One {
        std::string_view name;
        Clip SoundBase::*clip;
    };
    struct Many {
        std::string_view name;
        Clips SoundBase::*clips;
    };
    // Pointers to members let one constant table serve any player; the clip itself is read from
    // this object at the time of the call.
    static constexpr One ones[] = {
        {"click", &SoundBase::click},
        {"alert", &SoundBase::alert},
        {"timeOut", &SoundBase::timeOut},
        {"cash", &SoundBase::cash},
        {"boostBomb", &SoundBase::boostBomb},
        {"boostColorReplace", &SoundBase::boostColorReplace},
        {"explosion", &SoundBase::explosion},
        {"explosion2", &SoundBase::explosion2},
        {"getStarIngr", &SoundBase::getStarIngr},
        {"strippedExplosion", &SoundBase::strippedExplosion},
        {"block_destroy", &SoundBase::block_destroy},
        {"wrongMatch", &SoundBase::wrongMatch},
        {"noMatch", &SoundBase::noMatch},
        {"appearStipedColorBomb", &SoundBase::appearStipedColorBomb},
        {"appearPackage", &SoundBase::appearPackage},
        {"destroyPackage", &SoundBase::destroyPackage},
        {"colorBombExpl", &SoundBase::colorBombExpl},
    };
    static constexpr Many manys[] = {
        {"swish", &SoundBase::swish},   {"drop", &SoundBase::drop},       {"star", &SoundBase::star},
        {"gameOver", &SoundBase::gameOver}, {"destroy", &SoundBase::destroy}, {"complete", &SoundBase::complete},
    };
    for (const One& one : ones) {
        if (one.name != slot) continue;
        const Clip& clip = this->*one.clip;
        if (!clip) return false;
        if (limited) PlayLimitSound(clip);
        else PlayOneShot(clip);
        return true;
    }
    // "complete[1]": that element of a list slot instead of a random one.
    std::optional<std::size_t> index;
    // Finding a bracket proves that slot is not empty, so back() is valid. Single slots were
    // compared before this with the full name, so "click[0]" matches nothing and ends in false.
    if (const auto open = slot.find('['); open != std::string_view::npos && slot.back() == ']') {
        std::size_t value = 0;
        const char* first = slot.data() + open + 1;
        const char* last = slot.data() + slot.size() - 1;
        auto [end, ec] = std::from_chars(first, last, value);
        // The digits must fill the brackets exactly. "complete[1]" gives index 1 and the name
        // "complete", while "complete[]", "complete[1x]" and "complete[-1]" are refused, as is a
        // number too large for the type.
        if (ec != std::errc{} || end != last || first == last) return false;
        index = value;
        slot = slot.substr(0, open);
    }
    for (const Many& many : manys) {
        if (many.name != slot) continue;
        const Clips& clips = this->*many.clips;
        // Checked before the element is read, because both a random pick and an explicit index
        // need an entry that exists.
        if (clips.empty() || (index && *index >= clips.size())) return false;
        const Clip& clip = clips[index ? *index : PickIndex(clips.size())];
        if (limited) PlayLimitSound(clip);
        else PlayOneShot(clip);
        return true;
    }
    return false;
}

}  // namespace Corvela
