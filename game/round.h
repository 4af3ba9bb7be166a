// One complete game, from the deal to the winner.
#pragma once

void PlayRound();
