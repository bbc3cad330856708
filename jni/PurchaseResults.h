#pragma once

// Purchase results arrive on whatever thread the phone shell's payment flow reports on, while the game reads and
// writes the coins on its own thread only: the results wait here until the game's next tick.

// Keeps a result for the game thread. Any thread.
void queuePurchaseResult(bool succeeded, int value);

// Hands the waiting results to Pay in the order they came. Game thread only.
void deliverPurchaseResults();
