#pragma once

// The inventory: the coin count and the five props, kept in the globals of GameGlobals.h while the game runs and
// stored in "UserData.db" in the writable folder (one table, one row with id 0). The database is the one source
// of truth: every change is written through at once, in one transaction, and the settings key "num" mirrors the
// stored coin count right after (and is put right at start when a crash came between the two). No connection
// stays open; every read and write opens the file, runs its statements and closes it. Main thread only.

// The props in the store's order (the entries of "data/GameProps.xml").
enum PropKind { PROP_GIFT, PROP_WSHEET, PROP_YSHEET, PROP_ICE, PROP_SPRITE, PROP_KIND_COUNT };

// The counter of `prop` (one of the globals).
int& propCount(PropKind prop);

// Changes the coin count by `coinDelta` and prop `prop` by `propDelta` in one step and saves both at once. False,
// changing nothing, when a count would drop below 0 or `prop` names no prop; counts stop at the largest int. A
// save that fails is logged and the change stays in memory: the next change or trip to the background writes it.
bool changeInventory(int coinDelta, PropKind prop, int propDelta);
// The same for the coins alone or one prop alone.
bool changeCoins(int delta);
bool changeProp(PropKind prop, int delta);

// Reads the inventory into the globals at start. A missing database or table is set up (coins from "num" when a
// settings copy survives), an older database is brought to the current form, a damaged one is kept aside as
// "UserData.db.bad" and rebuilt from what is still known. True when the inventory is known; false when the
// database could not be read (busy beyond the wait, or unreadable): the globals then show "num" and the start
// props, nothing is written over the stored copy, and each later save tries the read again and adds the changes
// made meanwhile.
bool loadUserData();

// Writes the six counters into the row with id 0 (the background handler's save). False when it could not.
bool saveUserData();

// Forgets what was read (tests and a fresh start of the game object): the next save reads the database first.
void forgetUserData();

// Row callback of the table-existence query: sets the bool behind `flag` from the first value.
int isExisted(void* flag, int columns, char** values, char** names);

// Full path of the database file.
const char* userDataPath();
