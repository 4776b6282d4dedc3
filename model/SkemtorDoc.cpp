#include "model/SkemtorDoc.h"

#include "model/Archive.h"
#include "model/SkemtorApp.h"

#include <algorithm>
#include <vector>

void CSkemtorDoc::DeleteContents() {
    m_buses.Clear();
    m_lines.Clear();
    m_capacitances.Clear();
    m_powerFlows.Clear();
    m_currents.Clear();
    m_powerInjections.Clear();
    m_voltages.Clear();
    m_shorts.Clear();
    m_zgrounds.Clear();
    m_breakers.Clear();
    m_generators.Clear();
    m_newLinePointCount = 0;
}

void CSkemtorDoc::TakeContents(CSkemtorDoc& other) {
    DeleteContents();
    m_buses.Swap(other.m_buses);
    m_lines.Swap(other.m_lines);
    m_capacitances.Swap(other.m_capacitances);
    m_powerFlows.Swap(other.m_powerFlows);
    m_currents.Swap(other.m_currents);
    m_powerInjections.Swap(other.m_powerInjections);
    m_voltages.Swap(other.m_voltages);
    m_shorts.Swap(other.m_shorts);
    m_zgrounds.Swap(other.m_zgrounds);
    m_breakers.Swap(other.m_breakers);
    m_generators.Swap(other.m_generators);
}

namespace {
template <class T, class Pred> int countIf(const CElementArray<T>& array, Pred pred) {
    return static_cast<int>(
        std::count_if(array.begin(), array.end(), [&](const auto& e) { return pred(*e); }));
}
} // namespace

int CSkemtorDoc::GetPowerFlowRealCount() const {
    return countIf(m_powerFlows, [](const CPowerFlow& m) { return m.m_pEnabled != 0; });
}
int CSkemtorDoc::GetPowerFlowReactiveCount() const {
    return countIf(m_powerFlows, [](const CPowerFlow& m) { return m.m_qEnabled != 0; });
}
int CSkemtorDoc::GetPowerInjectionRealCount() const {
    return countIf(m_powerInjections, [](const CPowerInjection& m) { return m.m_pEnabled != 0; });
}
int CSkemtorDoc::GetPowerInjectionReactiveCount() const {
    return countIf(m_powerInjections, [](const CPowerInjection& m) { return m.m_qEnabled != 0; });
}

CBus* CSkemtorDoc::FindBus(int number) const {
    for (const auto& bus : m_buses)
        if (bus->m_number == number) return bus.get();
    return nullptr;
}

int CSkemtorDoc::NextBusNumber() const {
    // With n buses the smallest free number is at most n + 1: mark the numbers in 1..n.
    std::vector<bool> taken(static_cast<std::size_t>(GetBusCount()) + 2, false);
    for (const auto& bus : m_buses)
        if (bus->m_number > 0 && static_cast<std::size_t>(bus->m_number) < taken.size())
            taken[static_cast<std::size_t>(bus->m_number)] = true;
    int number = 1;
    while (taken[static_cast<std::size_t>(number)]) ++number;
    return number;
}

void CSkemtorDoc::UpdateLineArea(CLine& line) const {
    const CBus* from = FindBus(line.m_bus1);
    const CBus* to = FindBus(line.m_bus2);
    if (from && to) line.SetArea(from->m_area, to->m_area);
}

void CSkemtorDoc::UpdateLineAreas() {
    for (const auto& line : m_lines) UpdateLineArea(*line);
}

namespace {
template <class T> void serializeArray(CArchive& ar, CElementArray<T>& array) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(array.Count()));
        for (const auto& element : array) {
            ar.WriteObjectTag(T::kClassName);
            element->Serialize(ar);
        }
        return;
    }
    const std::uint32_t count = ar.ReadCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // A null entry holds no element; the arrays never hold nulls.
        if (!ar.ReadObjectTag(T::kClassName)) continue;
        auto element = std::make_unique<T>();
        element->Serialize(ar);
        array.Add(std::move(element));
    }
}

// An array whose elements may be saved under a second class that appends fields (a bus
// with a shunt conductance, a fault through an impedance): each element names its class
// (ArchiveClassName) and reads the extra fields only when its class record is the second.
template <class T>
void serializeTwoClassArray(CArchive& ar, CElementArray<T>& array, const char* extendedClass) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(array.Count()));
        for (const auto& element : array) {
            ar.WriteObjectTag(element->ArchiveClassName());
            element->Serialize(ar);
        }
        return;
    }
    const std::uint32_t count = ar.ReadCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const int found = ar.ReadObjectTag(T::kClassName, extendedClass);
        if (found == 0) continue;
        auto element = std::make_unique<T>();
        element->Serialize(ar, found == 2);
        array.Add(std::move(element));
    }
}

void serializeArray(CArchive& ar, CElementArray<CBus>& array) {
    serializeTwoClassArray(ar, array, CBus::kShuntClassName);
}

void serializeArray(CArchive& ar, CElementArray<CShort>& array) {
    serializeTwoClassArray(ar, array, CShort::kImpedanceClassName);
}
} // namespace

// The published solutions of the buses follow the last element array, only in a document
// that has one, so every other document stays byte for byte as before, and a program
// that stops reading after the elements still opens it:
//   count, then per bus with a solution an object of class CPublishedSolution holding
//   int bus position in the bus array (from 0), double voltage (p.u.), double angle
//   (degrees).
// A position outside the bus array is refused as a bad format.
void CSkemtorDoc::serializePublishedSolutions(CArchive& ar) {
    if (ar.IsStoring()) {
        std::uint32_t count = 0;
        for (const auto& bus : m_buses) count += bus->m_published ? 1 : 0;
        if (count == 0) return;
        ar.WriteCount(count);
        int position = 0;
        for (const auto& bus : m_buses) {
            if (bus->m_published) {
                ar.WriteObjectTag(CPublishedSolution::kClassName);
                CPublishedSolution published = *bus->m_published;
                ar.Fields(position, published.voltage, published.angle);
            }
            ++position;
        }
        return;
    }
    if (ar.Remaining() == 0) return;
    const std::uint32_t count = ar.ReadCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ar.ReadObjectTag(CPublishedSolution::kClassName)) continue;
        int position = 0;
        CPublishedSolution published;
        ar.Fields(position, published.voltage, published.angle);
        if (position < 0 || position >= m_buses.Count())
            throw CArchiveException(CArchiveException::Cause::BadFormat,
                                    "published solution of a bus that is not there");
        m_buses.Get(position)->m_published = published;
    }
}

void CSkemtorDoc::Serialize(CArchive& ar, CSkemtorApp& app) {
    double mvaBase = app.m_mvaBase;
    std::string caseName = app.m_caseName;
    if (ar.IsLoading()) DeleteContents();
    ar.Fields(mvaBase, caseName);
    serializeArray(ar, m_buses);
    serializeArray(ar, m_lines);
    serializeArray(ar, m_capacitances);
    serializeArray(ar, m_powerFlows);
    serializeArray(ar, m_currents);
    serializeArray(ar, m_powerInjections);
    serializeArray(ar, m_voltages);
    serializeArray(ar, m_shorts);
    serializeArray(ar, m_zgrounds);
    serializeArray(ar, m_breakers);
    serializeArray(ar, m_generators);
    serializePublishedSolutions(ar);
    if (ar.IsLoading()) {
        app.m_mvaBase = mvaBase;
        app.m_caseName = caseName;
    }
}
