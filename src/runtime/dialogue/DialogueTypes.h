#pragma once
// Registers the conversation layer's types by name for scenes, prefabs and
// data assets:
//   "DialogueManager"    the conversation manager component (fields defaultAlertDuration, debugLevel 0..3)
//   "DialogueDatabase"   a data asset {"$type": "DialogueDatabase", "database": { database JSON }}
//   "DialogueTextTable"  a data asset {"$type": "DialogueTextTable", "table": { text table JSON }}
// The database and text-table JSON are the formats of content/README.md.
namespace dialogue {

void RegisterDialogueTypes();

}  // namespace dialogue
