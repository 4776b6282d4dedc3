#pragma once

#include <string>

class CSkemtorDoc;
class CSkemtorApp;

// Writes the generators' real-power cost curves and the optimization settings as the
// optimal power flow's generator file, lines ended by a line feed:
//   " %4d 4 %4d  4"          number of generators, 4 cost points, 0 reactive curves
//   per generator, in array order:
//     "%5d"                  bus number
//     4 x "%6.2f %6.2f "     break point P1..P4 (MW) and its cost C1..C4 ($/hr)
//   "    %d%10d  %g %6.3f %6.3f"  constraints (0 none, 1 limits), iteration limit, cost
//                                 tolerance, upper and lower bus voltage limits, then
//                                 " 1" when "Minimise Losses" is on (nothing when off)
// The reactive cost curves are never written.
class COpfFileWriter {
public:
    // Creates or replaces `fileName`; false when it could not be written completely.
    static bool WriteOpfGenerators(const CSkemtorDoc& doc, const CSkemtorApp& app,
                                   const std::string& fileName);
};
