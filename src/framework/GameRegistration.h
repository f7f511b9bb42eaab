#pragma once
// One place that tells the engine about the game: the runtime's own types,
// the framework's, each module's entry in the module table (with the types
// its files name), and the run-at-load entry. The launcher and the tests call
// it before loading the first scene.
namespace Pellorin {

// Safe to call more than once; registers on the first call only.
void RegisterGame();

}  // namespace Pellorin
