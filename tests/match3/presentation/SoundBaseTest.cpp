/*
 * Checks the sound player and the music player by counting started one-shots and by asking the
 * audio source whether it plays. Sounds are reached directly, by slot name, or through the
 * functions the player places in the level's hooks, which need a frame to be filled in. Limited
 * sounds are held back per clip for a fifth of a second, so frame counts stand for time. Music
 * needs both its own start and the entry into the level, and the last two tests cover the two
 * orders.
 */
#include <gtest/gtest.h>

#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"
#include "match3/presentation/MusicBase.h"
#include "match3/presentation/SoundTestSupport.h"
#include "runtime/ui/Camera.h"

namespace {

using Corvela::SoundBase;
using match3_test::MakeSoundBase;
using match3_test::Started;
using match3_test::TestClip;

class SoundBaseTest : public match3_test::Match3Test {};

TEST_F(SoundBaseTest, LimitedSoundStartsOncePerFifthOfASecond) {
    auto sound = MakeSoundBase();
    auto clip = TestClip("strippedExplosion");
    auto other = TestClip("explosion");
    // The first call starts, the repeat in the same moment is dropped and the other clip starts,
    // giving 2.
    sound->PlayLimitSound(clip);
    sound->PlayLimitSound(clip);
    sound->PlayLimitSound(other);
    EXPECT_EQ(Started(*sound), 2) << "a second clip is not held back by the first";
    RunFrames(6);  // 0.1 s
    sound->PlayLimitSound(clip);
    EXPECT_EQ(Started(*sound), 2);
    // That makes 13 frames, about 0.217 s, since the first start. The refused attempt at 0.1 s did
    // not renew the wait, or the clip would be held until 0.3 s.
    RunFrames(7);  // past 0.2 s
    EXPECT_TRUE(sound->clipsPlaying().empty());
    sound->PlayLimitSound(clip);
    EXPECT_EQ(Started(*sound), 3);
    sound->PlayOneShot(clip);
    EXPECT_EQ(Started(*sound), 4) << "a plain one-shot is never held back";
}

TEST_F(SoundBaseTest, FirstPlayerIsTheInstanceUnderTheCameraAndLaterOnesGo) {
    auto cameraObject = engine::GameObject::Create("Main Camera");
    // The tag is set before any player exists, so the camera can be found as the main one when the
    // player attaches itself.
    cameraObject->SetTag("MainCamera");
    auto first = MakeSoundBase();
    auto second = MakeSoundBase("SoundBase (2)");
    RunFrames(1);
    EXPECT_EQ(SoundBase::Instance, first.get());
    // The shared pointer held here keeps the component readable after its object has been
    // destroyed.
    EXPECT_TRUE(second->gameObject()->destroyed());
    EXPECT_EQ(first->transform()->parent(), cameraObject->transform());
}

TEST_F(SoundBaseTest, ServesTheBoardsSoundRequestsBySlot) {
    MakeScene();
    auto sound = MakeSoundBase();
    sound->strippedExplosion = TestClip("stripes");
    sound->destroy = {TestClip("pop1"), TestClip("pop2")};
    // One frame lets the player start and fill in both hooks. They are asserted first because
    // calling an empty one would end the test badly.
    RunFrames(1);
    ASSERT_TRUE(level->services.playSound);
    ASSERT_TRUE(level->moveLoopHooks().playSound);
    // Two stripe clears in the same moment play the stripe sound once.
    level->services.playSound("strippedExplosion", true);
    level->services.playSound("strippedExplosion", true);
    EXPECT_EQ(Started(*sound), 1);
    // The slot holds two clips and the request names no index, so either may play, but the count
    // rises by exactly one.
    level->moveLoopHooks().playSound("destroy");
    EXPECT_EQ(Started(*sound), 2);
    EXPECT_FALSE(sound->PlaySlot("noSuchSlot", false));
    EXPECT_FALSE(sound->PlaySlot("click", false)) << "an empty slot plays nothing";
    // The requests outlive the player without reaching it.
    engine::Object::Destroy(sound->gameObject());
    // The frame completes the destruction. The hook can still be called afterwards and must do
    // nothing, without logging an error.
    RunFrames(1);
    level->services.playSound("strippedExplosion", false);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(SoundBaseTest, AnIndexedSlotPlaysThatElementOfItsList) {
    auto sound = MakeSoundBase();
    // Element 0 has no clip, so only element 1 is heard; a random pick would miss about half the time.
    sound->complete = {nullptr, TestClip("win")};
    RunFrames(1);
    // Eight plays make a lucky pass unlikely: picking at random from two elements would hit the
    // clip every time in 1 of 256 runs.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(sound->PlaySlot("complete[1]", false));
    EXPECT_EQ(Started(*sound), 8);
    // The list has two elements, so 2 is just past its end. A bad index is refused and does not
    // fall back to another element, which the unchanged count confirms.
    for (const char* bad : {"complete[2]", "complete[]", "complete[x]", "complete[-1]", "click[0]"})
        EXPECT_FALSE(sound->PlaySlot(bad, false)) << bad;
    EXPECT_EQ(Started(*sound), 8);
}

TEST_F(SoundBaseTest, MusicStartsWhenTheLevelIsEntered) {
    auto object = engine::GameObject::Create("MusicBase");
    auto source = object->AddComponent<audio::AudioSource>();
    auto music = object->AddComponent<Corvela::MusicBase>();
    music->music = {TestClip("theme")};
    // This frame runs the player's start, which sets looping but leaves the source silent until
    // the level is entered.
    RunFrames(1);
    EXPECT_TRUE(source->loop());
    EXPECT_FALSE(source->isPlaying());
    Corvela::LevelManager::OnEnterGame();
    EXPECT_TRUE(source->isPlaying());
}

// Mended: the level scene enters the game while it loads, before the music
// player's Start has picked the clip; the music used to stay silent.
TEST_F(SoundBaseTest, MusicStartsWhenTheLevelWasEnteredBeforeThePlayerStarted) {
    auto object = engine::GameObject::Create("MusicBase");
    auto source = object->AddComponent<audio::AudioSource>();
    auto music = object->AddComponent<Corvela::MusicBase>();
    music->music = {TestClip("theme")};
    // Here the entry comes first, so the player's start has to notice that it already happened and
    // begin playing by itself.
    Corvela::LevelManager::OnEnterGame();
    EXPECT_FALSE(source->isPlaying());
    RunFrames(1);
    EXPECT_TRUE(source->isPlaying());
    Corvela::LevelManager::OnEnterGame();
    RunFrames(1);
    EXPECT_TRUE(source->isPlaying()) << "a second entry leaves the playing music alone";
}

}  // namespace
