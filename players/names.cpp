#include "players/names.h"

std::array<std::string, 4> PlayerNames = {"", BlankName, BlankName, BlankName};
std::uint8_t PlayerCount = 0;
bool ComputerOpponent = false;
