// The program's entry: start-up, name entry, then games until the players stop.
#pragma once

void VelnMain();
void StartUp();
