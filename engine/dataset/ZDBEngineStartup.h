// Start-up and shut-down of the database engine: the one pair of calls that
// every program using the engine (and every test and benchmark main) makes,
// EngineStartup before any engine code runs and EngineShutdown after the
// last engine object is gone.
//
// Start-up, in order: the foundation's process-wide objects
// (FoundationStartup: string formats, ciphers, the memory manager), then
// the engine-wide list of open databases, given the expression layer's
// services to storage (filters, searches, defaults), with the built-in
// "MEMORY" and "TEMP" databases, and the session list with the default
// session "Default" (ZDBSessions.h). Shut-down frees the sessions first
// (which disconnects every database component still connected), then the
// blocks of wide-string calculated fields, then every database still
// listed, the built-in ones included, and takes the services back from the
// list; then it frees the foundation's objects.
#pragma once

namespace zdb {

// A second call does nothing.
void EngineStartup();
// Does nothing when start-up has not run.
void EngineShutdown();

// The dataset layer's part of start-up and shut-down: the expression
// services handed to the list, the built-in databases listed and the
// sessions made; the sessions, the wide-text blocks and every listed
// database freed, and the services taken back. EngineStartup and
// EngineShutdown call them; nothing else needs to.
void ZDBMainInitialization();
void ZDBMainFinalization();

}  // namespace zdb
