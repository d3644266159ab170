#pragma once

namespace vtx {

struct ConfigParts;

// Loads the current test's General Information table (GENINF) with EPTOTAL,
// MBUSTOT and DEMOSTAT into system.settings and DataDir. Intervals and
// directories that break the table's rules are corrected, each correction
// written back into GENINF and reported (kind 101); the data directory, the
// screen and graphics directories are created level by level when missing.
// Stops early when reading GENINF leaves ReplyFlag "Y"; a configuration file
// that cannot be read ends the program.
void LoadGeneralInformation(ConfigParts& system);

}  // namespace vtx
