#pragma once

#include "model/Bus.h"
#include "model/Capacitance.h"
#include "model/CircuitBreaker.h"
#include "model/Current.h"
#include "model/ElementArray.h"
#include "model/Generator.h"
#include "model/Line.h"
#include "model/PowerFlow.h"
#include "model/PowerInjection.h"
#include "model/Short.h"
#include "model/Voltage.h"
#include "model/Zground.h"

#include <array>

class CArchive;
class CSkemtorApp;

// The drawn network: eleven ordered element arrays, in the order in which they are also
// saved. Elements refer to buses by number; every lookup is a search of the bus array.
// Add* takes ownership; Remove* destroys the element and shifts the rest down.
class CSkemtorDoc {
public:
    CSkemtorDoc() = default;
    CSkemtorDoc(const CSkemtorDoc&) = delete;
    CSkemtorDoc& operator=(const CSkemtorDoc&) = delete;

    // Per element kind: Add (takes ownership, always 1), Remove (0 for an index out of
    // range), Get (null out of range), Get...Count and the whole array.
    int AddBus(std::unique_ptr<CBus> element) { return AddTo(m_buses, std::move(element)); }
    int RemoveBus(int index) { return RemoveFrom(m_buses, index); }
    CBus* GetBus(int index) const { return m_buses.Get(index); }
    int GetBusCount() const { return m_buses.Count(); }
    const CElementArray<CBus>& BusArray() const { return m_buses; }

    int AddLine(std::unique_ptr<CLine> element) { return AddTo(m_lines, std::move(element)); }
    int RemoveLine(int index) { return RemoveFrom(m_lines, index); }
    CLine* GetLine(int index) const { return m_lines.Get(index); }
    int GetLineCount() const { return m_lines.Count(); }
    const CElementArray<CLine>& LineArray() const { return m_lines; }

    int AddCapacitance(std::unique_ptr<CCapacitance> element) {
        return AddTo(m_capacitances, std::move(element));
    }
    int RemoveCapacitance(int index) { return RemoveFrom(m_capacitances, index); }
    CCapacitance* GetCapacitance(int index) const { return m_capacitances.Get(index); }
    int GetCapacitanceCount() const { return m_capacitances.Count(); }
    const CElementArray<CCapacitance>& CapacitanceArray() const { return m_capacitances; }

    int AddPowerFlow(std::unique_ptr<CPowerFlow> element) {
        return AddTo(m_powerFlows, std::move(element));
    }
    int RemovePowerFlow(int index) { return RemoveFrom(m_powerFlows, index); }
    CPowerFlow* GetPowerFlow(int index) const { return m_powerFlows.Get(index); }
    int GetPowerFlowCount() const { return m_powerFlows.Count(); }
    const CElementArray<CPowerFlow>& PowerFlowArray() const { return m_powerFlows; }

    int AddCurrent(std::unique_ptr<CCurrent> element) {
        return AddTo(m_currents, std::move(element));
    }
    int RemoveCurrent(int index) { return RemoveFrom(m_currents, index); }
    CCurrent* GetCurrent(int index) const { return m_currents.Get(index); }
    int GetCurrentCount() const { return m_currents.Count(); }
    const CElementArray<CCurrent>& CurrentArray() const { return m_currents; }

    int AddPowerInjection(std::unique_ptr<CPowerInjection> element) {
        return AddTo(m_powerInjections, std::move(element));
    }
    int RemovePowerInjection(int index) { return RemoveFrom(m_powerInjections, index); }
    CPowerInjection* GetPowerInjection(int index) const { return m_powerInjections.Get(index); }
    int GetPowerInjectionCount() const { return m_powerInjections.Count(); }
    const CElementArray<CPowerInjection>& PowerInjectionArray() const { return m_powerInjections; }

    int AddVoltage(std::unique_ptr<CVoltage> element) {
        return AddTo(m_voltages, std::move(element));
    }
    int RemoveVoltage(int index) { return RemoveFrom(m_voltages, index); }
    CVoltage* GetVoltage(int index) const { return m_voltages.Get(index); }
    int GetVoltageCount() const { return m_voltages.Count(); }
    const CElementArray<CVoltage>& VoltageArray() const { return m_voltages; }

    int AddShort(std::unique_ptr<CShort> element) { return AddTo(m_shorts, std::move(element)); }
    int RemoveShort(int index) { return RemoveFrom(m_shorts, index); }
    CShort* GetShort(int index) const { return m_shorts.Get(index); }
    int GetShortCount() const { return m_shorts.Count(); }
    const CElementArray<CShort>& ShortArray() const { return m_shorts; }

    int AddZground(std::unique_ptr<CZground> element) {
        return AddTo(m_zgrounds, std::move(element));
    }
    int RemoveZground(int index) { return RemoveFrom(m_zgrounds, index); }
    CZground* GetZground(int index) const { return m_zgrounds.Get(index); }
    int GetZgroundCount() const { return m_zgrounds.Count(); }
    const CElementArray<CZground>& ZgroundArray() const { return m_zgrounds; }

    int AddBreaker(std::unique_ptr<CCircuitBreaker> element) {
        return AddTo(m_breakers, std::move(element));
    }
    int RemoveBreaker(int index) { return RemoveFrom(m_breakers, index); }
    CCircuitBreaker* GetBreaker(int index) const { return m_breakers.Get(index); }
    int GetBreakerCount() const { return m_breakers.Count(); }
    const CElementArray<CCircuitBreaker>& BreakerArray() const { return m_breakers; }

    int AddGenerator(std::unique_ptr<CGenerator> element) {
        return AddTo(m_generators, std::move(element));
    }
    int RemoveGenerator(int index) { return RemoveFrom(m_generators, index); }
    CGenerator* GetGenerator(int index) const { return m_generators.Get(index); }
    int GetGeneratorCount() const { return m_generators.Count(); }
    const CElementArray<CGenerator>& GeneratorArray() const { return m_generators; }

    // Deletes every element of every array; run when a document is closed or re-read.
    void DeleteContents();
    // Deletes every element and takes over the elements of `other` (a document read
    // on its own first), which is left empty.
    void TakeContents(CSkemtorDoc& other);

    // The document file: the application's MVA base and case name, then the eleven
    // arrays in their fixed order, then the buses' published solutions when a bus has
    // one. Loading starts from an empty document and sets the
    // MVA base and case name only once everything has been read; a damaged file throws
    // CArchiveException, leaving the elements read so far for the caller to delete.
    void Serialize(CArchive& ar, CSkemtorApp& app);

    // Meter counts for the measurement file: flow and injection meters with the real
    // or the reactive part in use.
    int GetPowerFlowRealCount() const;
    int GetPowerFlowReactiveCount() const;
    int GetPowerInjectionRealCount() const;
    int GetPowerInjectionReactiveCount() const;

    // A newly placed bus takes the smallest number no bus carries: after a deletion it
    // fills the gap instead of repeating the number of the last bus.
    int NextBusNumber() const;

    // First bus with this number, or null.
    CBus* FindBus(int number) const;

    // A branch inside one area belongs to it; one joining two areas is a tie line. The
    // area follows the end buses: the edit history brings every branch up to date at
    // each checkpoint of an edit (and on New and Open), and a bus's dialog the branches
    // at the bus at once. Painting and writing files only read the stored area.
    void UpdateLineArea(CLine& line) const;
    void UpdateLineAreas();

    // The branch being drawn: the editor appends points and a new line copies them.
    static constexpr int kMaxNewLinePoints = CLine::kMaxPoints;
    std::array<CPointL, kMaxNewLinePoints> m_newLinePoints{};
    int m_newLinePointCount = 0;

    // Whether the document differs from what was last opened, saved or newly made, as
    // its edit history (CUndoStack) last found it. The history alone decides this, at
    // each checkpoint of an edit and at New, Open and Save; nothing else sets it.
    bool IsModified() const { return m_modified; }

private:
    friend class CUndoStack;

    void serializePublishedSolutions(CArchive& ar);
    template <class T> int AddTo(CElementArray<T>& array, std::unique_ptr<T> element) {
        array.Add(std::move(element));
        return 1;
    }
    template <class T> int RemoveFrom(CElementArray<T>& array, int index) {
        return array.Remove(index);
    }

    CElementArray<CBus> m_buses;
    CElementArray<CLine> m_lines;
    CElementArray<CCapacitance> m_capacitances;
    CElementArray<CPowerFlow> m_powerFlows;
    CElementArray<CCurrent> m_currents;
    CElementArray<CPowerInjection> m_powerInjections;
    CElementArray<CVoltage> m_voltages;
    CElementArray<CShort> m_shorts;
    CElementArray<CZground> m_zgrounds;
    CElementArray<CCircuitBreaker> m_breakers;
    CElementArray<CGenerator> m_generators;
    bool m_modified = false;
};
