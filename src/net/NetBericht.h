#pragma once
// The messages between the host of a network game and its players, each one line of words
// separated by single blanks (docs/network-protocol.md):
//
//   hallo VERSIE NAAM                  player: who it is and which program it runs
//   welkom SPELER                      host: admitted, with the player's number
//   weigering REDEN...                 host: not admitted, or an action refused, and why
//   actie COMMANDO...                  player: an action it asks the host to run (CommandoRegel)
//   stap N                             host: everyone may run up to step N
//   opdracht N SPELER COMMANDO...      host: everyone runs this action at step N
//   bericht VAN AAN|* TEKST...         a line typed to one player or to everyone
//   controle N DIGEST                  the digest of the game's state after step N
//   tot-ziens REDEN...                 the connection ends, and why
//
// The last field takes the rest of the line. Lines come from the network, so the reader checks
// every field as it would a file and answers a Dutch reason for a line it refuses; nothing of a
// refused line is used.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/Commando.h"

namespace xolvan {

// The longest line either side sends or accepts, without its end of line.
inline constexpr std::size_t kNetRegelMax = 4096;
// Names of players and versions of the program: at most this many letters, digits, '-', '_', '.'.
inline constexpr std::size_t kNetNaamMax = 32;
// Players are numbered from 1; the host is player 0.
inline constexpr int kNetGastheer = 0;
inline constexpr int kNetSpelersMax = 64;
// Steps of 0.1 s: a thousand days of play is far beyond any game.
inline constexpr std::int64_t kNetStapMax = 864'000'000;

enum class NetSoort : std::uint8_t {
  Hallo,
  Welkom,
  Weigering,
  Actie,
  Stap,
  Opdracht,
  Bericht,
  Controle,
  TotZiens
};

struct NetBericht {
  NetSoort soort = NetSoort::Stap;
  std::int64_t stap = 0;  // stap, opdracht, controle
  int speler = 0;         // welkom, opdracht
  std::string versie;     // hallo
  std::string naam;       // hallo: the player's name; bericht: the sender's
  std::string aan;        // bericht: the addressee's name, or "*" for everyone
  std::string tekst;      // weigering, bericht, tot-ziens; controle: the digest
  Commando commando;      // actie, opdracht

  bool operator==(const NetBericht&) const = default;
};

// A line read: the message, or why it was refused.
struct NetLezing {
  std::optional<NetBericht> bericht;
  std::string reden;
};

// The line of a message (no end of line).
std::string NetRegel(const NetBericht& bericht);
// A line from the network, without its end of line.
NetLezing NetLezen(std::string_view regel);

}  // namespace xolvan
