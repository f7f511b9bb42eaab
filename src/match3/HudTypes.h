#pragma once
// Registration of the match-3 HUD, clock and localisation types, so scenes and
// data assets can name them ("Corvela.Counter_", "Corvela.TimeServiceSettings", ...).
namespace Corvela {

// Safe to call more than once (a second call replaces the fields).
void RegisterHudTypes();

}  // namespace Corvela
