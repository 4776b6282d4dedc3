#pragma once

// The solved state a case file published for one bus (the IEEE common data format's
// final voltage, columns 28-33, and final angle, columns 34-40), kept as it was read so
// that a computed solution can be compared with it. Power flow runs never change it.
struct CPublishedSolution {
    // Name of the class record in the document file.
    static constexpr const char* kClassName = "CPublishedSolution";

    double voltage = 1.0; // p.u.
    double angle = 0.0;   // degrees
};
