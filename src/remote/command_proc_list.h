// The registered procedures of a commander, by name: sorted, names compared without regard to
// case, each name registered once. Shared by the string and the HTML commander; owns the
// procedure objects.
#pragma once

#include "common/errors.h"
#include "common/my_string_list.h"
#include "common/tobject.h"

#include <QString>

#include <memory>

// A registered command: its name and the procedure that runs it (the procedure carries its
// target with it).
template <class TProc>
class TcommandProcObject : public TObject {
public:
    TcommandProcObject(QString name, TProc proc) : FName(std::move(name)), FProc(std::move(proc)) {}
    const QString& Name() const noexcept { return FName; }
    const TProc& Proc() const noexcept { return FProc; }

private:
    QString FName;
    TProc FProc;
};

template <class TProcObject>
class TcommandProcList : public TmyStringObjectList {
public:
    TcommandProcList() {
        SetSorted(true);
        SetCaseSensitive(false);
        SetDuplicates(dupError);
    }

    // Throws EvjError naming the command when the name is empty or taken.
    void AddProc(std::shared_ptr<TProcObject> proc) {
        if (proc->Name().isEmpty()) throw EvjError(QStringLiteral("A command needs a name"));
        int index = 0;
        if (Find(proc->Name(), &index))
            throw EvjError(QStringLiteral("The command \"%1\" is registered twice").arg(proc->Name()));
        const QString name = proc->Name();
        AddObject(name, std::move(proc));
    }

    const TProcObject* FindProc(const QString& name) const {
        int index = 0;
        if (!Find(name, &index)) return nullptr;
        return static_cast<const TProcObject*>(Objects(index).get());
    }
};
