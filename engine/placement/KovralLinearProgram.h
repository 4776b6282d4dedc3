#pragma once

// The imbedded linear program of KOVRAL: the continuous relaxation of the completions of
// a partial solution,
//
//   minimize   sum c(j) y(j)                    over the free variables j
//   subject to s(i) + sum d(i, j) y(j) >= 0     for every row i
//              0 <= y(j) <= v(j)
//
// where s are the slacks of the partial solution, d the rows in slack form and v the
// usable upper bounds. Its optimum bounds the cost of every completion from below.
//
// Solved by the bounded dual simplex method on a condensed tableau (rows: the basic
// variables in terms of the nonbasic ones): y = 0 is dual feasible because every cost is
// non-negative, so the method starts there with the row slacks basic and pivots out the
// most violated bound first, entering by the least ratio of reduced cost to pivot (the
// first on ties). Nothing is allocated: the tableau and its index arrays are carved from
// the caller's workspace.
namespace tarvex::engine {

class KovralLinearProgram {
public:
    enum Outcome { kOptimal, kInfeasible, kIterationLimit };

    // Workspace words for `rows` rows and `n` variables.
    static long words(int rows, int n);
    void attach(double* work, int rows, int n);

    // d(i, j) = d[j * rows + i]; free[j] != 0 for the variables of the program.
    Outcome solve(const double* d, const double* s, const double* c, const double* bound,
                  const double* fixed, int iterationLimit);

    int iterations() const { return m_iterations; }
    double objective() const { return m_objective; }
    // y(j) at the optimum (0 for a fixed variable).
    double value(int j) const { return m_value[j]; }
    // The reduced cost of a nonbasic free variable at the optimum (0 when basic): the
    // least rise of the objective per unit that the variable moves from its bound.
    double reducedCost(int j) const { return m_reduced[j]; }

private:
    double& t(int i, int k) { return m_tableau[static_cast<long>(i) * (m_n + 1) + k]; }
    double upper(int var, const double* bound) const;
    double nonbasicValue(int k, const double* bound) const;
    void pivot(int r, int k);

    int m_rows = 0;
    int m_n = 0;
    int m_columns = 0; // free variables, the nonbasic columns 1..m_columns
    double* m_tableau = nullptr;
    double* m_basic = nullptr;    // variable of each row: j < n structural, n + i slack
    double* m_nonbasic = nullptr; // variable of each column
    double* m_atUpper = nullptr;  // per variable (n + rows)
    double* m_rowValue = nullptr;
    double* m_value = nullptr;
    double* m_reduced = nullptr;
    int m_iterations = 0;
    double m_objective = 0.0;
};

} // namespace tarvex::engine
