#pragma once

// The inventory database "UserData.db" in the writable folder: one table, one row with id 0. No connection stays
// open; every load and save opens the file, runs its statements and closes it. Every value put into a statement
// is one of the program's own integers.

// Row callback of the table-existence query: sets the bool behind `flag` from the first value.
int isExisted(void* flag, int columns, char** values, char** names);

// Reads the inventory into the globals, setting up the table on the first run. False on a database error.
bool loadUserData();

// Writes the six counters into the row with id 0.
void saveUserData();

// Full path of the database file.
const char* userDataPath();
