/*
 * Converts module records to and from flat tables. The readers that can fail pull their fields
 * through one FlatTableReader, build the record, and let Finish ask once, after the last field,
 * whether the reading went well. The id and name pair goes through ReadModuleInfo and
 * PutModuleInfo, so both directions agree on its keys. ExitModule is the exception: it carries no
 * id and skips that check.
 */
#include "framework/ModuleRecords.h"

namespace Pellorin {

namespace {

// On failure the record built so far is dropped and only the reader's error is returned.
template <typename T>
FlatTableRead<T> Finish(const FlatTableReader& reader, T record) {
    if (!reader.Ok()) return {std::nullopt, reader.Error()};
    return {std::move(record), {}};
}

ModuleInfo ReadModuleInfo(FlatTableReader& reader) {
    // Read into a local first: the language does not fix the order in which constructor arguments
    // are evaluated, so this keeps id ahead of name.
    const std::int32_t id = reader.Int32("id");
    return ModuleInfo(id, reader.Text("name"));
}

void PutModuleInfo(FlatTable& table, const ModuleInfo& info) {
    table.Set("id", info.id);
    // A null name leaves the key out, while an empty name is still written, so the two stay
    // distinct.
    if (info.name) table.Set("name", *info.name);
}

}  // namespace

FlatTableRead<ModuleResSrvInfo> ReadCheckResUpdateTable(const FlatTable& table) {
    FlatTableReader reader(table, "CheckResUpdate");
    ModuleInfo module = ReadModuleInfo(reader);
    return Finish(reader, ModuleResSrvInfo(reader.Text("baseUrl"), std::move(module)));
}

FlatTable MakeCheckResUpdateTable(const ModuleResSrvInfo& info) {
    FlatTable table;
    if (info.baseUrl) table.Set("baseUrl", *info.baseUrl);
    PutModuleInfo(table, info.moduleInfo);
    return table;
}

FlatTableRead<ModuleResLoadingStageInfo> ReadLoadingStageProgressTable(const FlatTable& table) {
    FlatTableReader reader(table, "LoadingStageProgress");
    ModuleInfo module = ReadModuleInfo(reader);
    const std::uint8_t stage = reader.Byte("stage");
    const float progress = reader.Single("progress");
    const std::int64_t updateBytes = reader.Int64("updateBytes");
    return Finish(reader, ModuleResLoadingStageInfo(std::move(module), stage, progress, updateBytes));
}

FlatTable MakeLoadingStageProgressTable(const ModuleResLoadingStageInfo& info) {
    FlatTable table;
    PutModuleInfo(table, info.moduleInfo);
    table.Set("stage", info.stage);
    table.Set("progress", info.progress);
    table.Set("updateBytes", info.updateBytes);
    return table;
}

ExitModuleArgs ReadExitModuleTable(const FlatTable& table) {
    FlatTableReader reader(table, "ExitModule");
    // Braces evaluate left to right, so name is read before portrait. Ok() is not asked, as a
    // missing name simply becomes the empty text.
    return ExitModuleArgs{reader.Text("name").value_or(std::string()), reader.Truth("portrait")};
}

FlatTable MakeExitModuleTable(const ExitModuleArgs& args) {
    FlatTable table;
    table.Set("name", args.name);
    // Left out when unset, so a false portrait and no portrait at all remain different tables.
    if (args.portrait) table.Set("portrait", *args.portrait);
    return table;
}

FlatTableRead<ModuleResLoadingInfo> ReadLoadingProgressTable(const FlatTable& table) {
    FlatTableReader reader(table, "LoadingProgress");
    ModuleInfo module = ReadModuleInfo(reader);
    const float progress = reader.Single("progress");
    return Finish(reader, ModuleResLoadingInfo(std::move(module), progress));
}

FlatTable MakeLoadingProgressTable(const ModuleResLoadingInfo& info) {
    FlatTable table;
    PutModuleInfo(table, info.moduleInfo);
    table.Set("progress", info.progress);
    return table;
}

FlatTableRead<ModuleResLoadingStageInfo> ReadStartLuaModuleTable(const FlatTable& table) {
    FlatTableReader reader(table, "StartLuaModule");
    ModuleInfo module = ReadModuleInfo(reader);
    const std::int64_t updateBytes = reader.Int64("updateBytes");
    return Finish(reader, ModuleResLoadingStageInfo(std::move(module), 0, 0.0F, updateBytes));
}

// The record's stage and progress are not sent: stage 2, progress 0.5 and 100 bytes come back from
// ReadStartLuaModuleTable as 0, 0 and 100.
FlatTable MakeStartLuaModuleTable(const ModuleResLoadingStageInfo& info) {
    FlatTable table;
    PutModuleInfo(table, info.moduleInfo);
    table.Set("updateBytes", info.updateBytes);
    return table;
}

}  // namespace Pellorin
