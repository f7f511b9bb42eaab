/*
 * Converts between map areas and their names through one table, so both directions agree.
 */
#include "garden/map/MapTypes.h"

#include <array>
#include <utility>

namespace Pellorin::Garden {
namespace {

// The array size must equal the number of pairs; a larger one would leave blank pairs at the end.
constexpr std::array<std::pair<MapArea, std::string_view>, 21> kAreaNames{{
    {MapArea::None, "None"},       {MapArea::Station, "Station"}, {MapArea::Living, "Living"},
    {MapArea::Uptown, "Uptown"},   {MapArea::Square, "Square"},   {MapArea::Street, "Street"},
    {MapArea::Area6, "Area6"},     {MapArea::Area7, "Area7"},     {MapArea::Area8, "Area8"},
    {MapArea::Area9, "Area9"},     {MapArea::Area10, "Area10"},   {MapArea::Area11, "Area11"},
    {MapArea::Area12, "Area12"},   {MapArea::Area13, "Area13"},   {MapArea::Area14, "Area14"},
    {MapArea::Area15, "Area15"},   {MapArea::Area16, "Area16"},   {MapArea::Entry, "Entry"},
    {MapArea::Exit, "Exit"},       {MapArea::Bus, "Bus"},         {MapArea::Cutscene, "Cutscene"},
}};

}  // namespace

// Areas read by number may have no name and give an empty view. Returned views point to string
// literals and never expire.
std::string_view MapAreaName(MapArea area) {
    for (const auto& [value, name] : kAreaNames)
        if (value == area) return name;
    return {};
}

// Matches the whole name, case included: "living" gives nullopt, while "None" is a valid area.
std::optional<MapArea> ParseMapArea(std::string_view name) {
    for (const auto& [value, text] : kAreaNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace Pellorin::Garden
