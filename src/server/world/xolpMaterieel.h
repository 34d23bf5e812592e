#pragma once
// Rolling stock: the unit types (locomotives, multiple units, coaches, wagons) that trains are made
// of, read from the ".xvm" text files in the simulation's folder, and the wagon lists of appearance
// items and trains that refer to them.
//
// MaterieelLaden on TpCore reads one file into a TpMaterieelFile and puts it first in
// TpCore::MaterieelFiles; ZoekWagon finds a unit type by name, the most recently loaded file
// first. Unit types live as long as their file; wagon lists hold plain pointers to them. Wagon
// lists are stored by type name in timetables and saved games (WriteWagonList/ReadWagonList).

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "base/xolvMisc.h"
#include "server/world/DienstregelingBestand.h"

namespace xolvan {

class TpCore;

// A line of a rolling-stock file was refused; the message names the word.
class EMatfileError : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

// Wagon types named in a stored wagon list that no loaded rolling-stock file holds.
class ETreinWarning : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

// One type of rolling-stock unit. SI units in memory; the file gives tonnes, kW and kN.
struct TpWagon {
  double Lengte = 0;             // m
  std::int32_t Massa = 0;        // kg
  std::int32_t Vermogen = 0;     // W
  std::int32_t Trekkracht = 0;   // N
  std::int32_t Remkracht = 0;    // N
  std::int32_t MaxSnelheid = 0;  // km/h
  double Cw = 0;
  bool Elektrisch = false;
  bool StuurstandVoor = false;
  bool StuurstandAchter = false;
  std::string Naam;  // never contains "," and never begins with "-"
};

// One loaded rolling-stock file; its units in file order, at stable addresses.
struct TpMaterieelFile {
  std::string Naam;  // base name, without folder and extension
  std::deque<TpWagon> Wagons;
};

// One unit in a train or an appearance item.
struct TpTreinWagon {
  TpWagon* Wagon = nullptr;
  bool Omgekeerd = false;  // runs with its rear end in front
};

// Front of the train first. A linked list, so reversing, joining and splitting trains moves
// entries without allocating.
using TpWagonLijst = std::list<TpTreinWagon>;

// Loaded files, most recently loaded first.
using TpMaterieelFiles = std::list<TpMaterieelFile>;

// The units of one rolling-stock file, read from its text. Raises EMatfileError with the message
// of the first refused line.
TpMaterieelFile MaterieelfileLezen(std::string naam, std::string_view tekst);

// The first unit type with this name: files in list order, units in file order; nullptr if none.
TpWagon* ZoekWagon(const TpMaterieelFiles& files, std::string_view naam);

TpWagonLijst WagonsKopie(const TpWagonLijst& wagons);

// Count, then per unit from the front its type name and Omgekeerd.
void WriteWagonList(RecordWriter& f, const TpWagonLijst& wagons);
std::vector<TimetableWagon> WagonListRecord(const TpWagonLijst& wagons);
// Reads the whole list; the types found are in the result. When some names are not found,
// raises ETreinWarning "Kon wagontype niet vinden: " + the names joined with ", " after the
// list has been read, with the found units left in `wagons`.
void ReadWagonList(RecordReader& f, const TpMaterieelFiles& files, TpWagonLijst& wagons);
// The same for a list already read.
void WagonListFromRecord(const std::vector<TimetableWagon>& list, const TpMaterieelFiles& files,
                         TpWagonLijst& wagons);

}  // namespace xolvan
