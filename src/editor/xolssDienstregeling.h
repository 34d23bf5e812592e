#pragma once
// The timetable editor: seven modal windows that edit the timetable of the loaded simulation in
// place, in the server core's own lists (services, appearance items, rolling-stock files). Every
// change takes effect at once; saving is the host's timetable command. The editor stands beside
// the two halves: it works on the server's timetable as the host does, the host opens it and the
// desktop shows it.
//
// This module holds what several windows share: reading typed numbers, stepping train numbers,
// the three sorts that keep the lists in the order the simulation relies on, and list texts.
// Each window's logic is a `…Venster` of its own, toolkit-free; the widgets only show it.

#include <cstdint>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "server/world/TpCore.h"

namespace xolvan {

// The value of the text's leading digits, 0 when it has none. Time fields are read this way on
// every keystroke; the value stops growing at 99999 so that any time made from it fits.
std::int32_t LeidendeCijfers(std::string_view text);

// The time of an hour and a minute field, each read as its leading digits, and at most the latest
// time a timetable can store.
ClockValue VeldTijd(std::string_view uur, std::string_view min);

// A whole number, optionally signed, that fits 32 bits; none for anything else.
std::optional<std::int32_t> HeelGetal(std::string_view text);

// The train number t stepped by s: a whole number is added to, otherwise the value of the last two
// characters is (kept at least two digits wide).
std::string NummerOphogen(std::string_view t, std::int32_t s);

// Stable sorts: services by number (character codes), items by time, a service's points by the
// mean of arrival and departure.
void DienstenSorteren(std::list<TpTreindienst>& diensten);
void ItemsSorteren(std::list<TpVerschijnItem>& items);
ClockValue PuntSleutel(const TpRijplanPunt& punt);
void PuntenSorteren(TpRijplan& punten);

// The hours of a time without leading zero, and its minutes with two.
std::string UrenTekst(ClockValue t);
std::string MinutenTekst(ClockValue t);

// A line of the appearance list and of an item's wagon list.
std::string ItemRegel(const TpVerschijnItem& item);
std::string WagonRegel(const TpTreinWagon& wagon);

// The element at a list position; null when the position is outside the list.
template <typename List>
auto* OpPositie(List& list, int index) {
  using Element = std::remove_reference_t<decltype(*list.begin())>;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    return static_cast<Element*>(nullptr);
  }
  return &*std::next(list.begin(), index);
}

}  // namespace xolvan
