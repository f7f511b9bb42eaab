#pragma once
// One place that tells the engine about the game: the component and data
// types that scene, prefab and asset files name, and the run-at-load entry.
// The launcher and the tests call it before loading the first scene.
namespace Pellorin {

// Safe to call more than once; registers on the first call only.
void RegisterGame();

}  // namespace Pellorin
