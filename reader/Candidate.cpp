/*
 * Turns candidate lists into bytes and back with QDataStream: a 32-bit count, then each
 * candidate's type, data, lines, linear, needsValidation and four corners, in an order that pack
 * and unpack must share.
 */
#include "Candidate.h"

#include <QDataStream>
#include <QIODevice>

namespace CandidateWire {

QByteArray pack(const std::vector<Candidate> &list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<qint32>(list.size());
    for (const Candidate &c : list) {
        out << c.type << c.data << c.lines << c.linear << c.needsValidation;
        for (const QPointF &p : c.corners)
            out << p;
    }
    return bytes;
}

std::vector<Candidate> unpack(const QByteArray &bytes)
{
    std::vector<Candidate> list;
    QDataStream in(bytes);
    qint32 n = 0;
    in >> n;
    // Reading past the end sets a bad status, which ends the loop, and a candidate read only in
    // part is not kept.
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        Candidate c;
        in >> c.type >> c.data >> c.lines >> c.linear >> c.needsValidation;
        for (QPointF &p : c.corners)
            in >> p;
        if (in.status() == QDataStream::Ok)
            list.push_back(c);
    }
    return list;
}

} // namespace CandidateWire
