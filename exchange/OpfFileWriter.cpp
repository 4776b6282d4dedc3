/*
 * Writes the optimal power flow's generator file with C stdio: a header, each generator's bus and
 * four cost points, then the settings line. The result is true only when the stream shows no error
 * and closes cleanly.
 */
#include "exchange/OpfFileWriter.h"

#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>

bool COpfFileWriter::WriteOpfGenerators(const CSkemtorDoc& doc, const CSkemtorApp& app,
                                        const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (f == nullptr) return false;
    // The second %4d is the count of reactive cost curves, which is always 0.
    std::fprintf(f, " %4d 4 %4d  4\n", doc.GetGeneratorCount(), 0);
    for (const auto& g : doc.GeneratorArray()) {
        std::fprintf(f, "%5d\n", g->m_bus);
        for (int j = 0; j < 4; ++j)
            std::fprintf(f, "%6.2f %6.2f \n", g->m_costP[j], g->m_costPValue[j]);
    }
    std::fprintf(f, "    %d%10d  %g %6.3f %6.3f", app.m_opfConstraints, app.m_maxIterations,
                 app.m_tolerance, app.m_vMax, app.m_vMin);
    // Only when on, so that the file of a run without the option is unchanged.
    if (app.m_opfMinimiseLosses != 0) std::fprintf(f, " 1");
    std::fprintf(f, "\n");
    // The error flag is read before fclose because the stream cannot be queried after it is
    // closed. A failed close, such as buffered data that could not be flushed, also returns false.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}
