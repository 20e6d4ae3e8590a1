// Book addresses as the settings file keeps them: files and server addresses told apart,
// a server address's form checked, a password in it refused and never shown.
#include "BookAddress.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *address;
    bool server;
    const char *problem;   // how the reason starts; "" for a usable address
    const char *shown;     // nullptr: shown as it stands
};

class BookAddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BookAddressTable, TellsKindFormAndShownForm)
{
    const AddressCase &c = GetParam();
    const QString address = QString::fromUtf8(c.address);
    EXPECT_EQ(IsServerBookAddress(address), c.server);
    if (!c.server)
        return;
    const QString problem = ServerAddressProblem(address);
    if (*c.problem == '\0')
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problem))) << problem.toStdString();
    const QString shown = AddressForDisplay(address);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown ? c.shown : c.address));
    EXPECT_FALSE(shown.contains(QStringLiteral("secret")));
}

const char *const Form = "服务器地址的格式不对";
const char *const Password = "服务器地址中不能写密码";

INSTANTIATE_TEST_SUITE_P(Table, BookAddressTable, ::testing::Values(
    AddressCase{"/srv/共享/Quillmark.MDB", false, "", nullptr},
    AddressCase{"C:\\共享\\postgresql.mdb", false, "", nullptr},
    AddressCase{"postgresql://cashier@shop-server:5432/book?sslmode=require", true, "", nullptr},
    AddressCase{"PostgreSQL://cashier@10.0.0.7/book", true, "", nullptr},
    AddressCase{"postgres://cashier@[::1]:5433/book", true, "", nullptr},
    AddressCase{"postgresql:///book?host=/run/postgresql", true, "", nullptr},
    AddressCase{"postgresql://a@h1:5432,h2:5433/book", true, "", nullptr},
    AddressCase{"  postgresql://cashier@shop/book  ", true, "", "postgresql://cashier@shop/book"},
    AddressCase{"postgresql://cashier:secret@shop/book", true, Password,
                "postgresql://cashier@shop/book"},
    AddressCase{"postgresql://cashier:@shop/book", true, Password, "postgresql://cashier@shop/book"},
    AddressCase{"postgresql://cashier@shop/book?password=secret&sslmode=require", true, Password,
                "postgresql://cashier@shop/book?sslmode=require"},
    AddressCase{"postgresql://cashier@shop:54x/book", true, Form, nullptr},
    AddressCase{"postgresql://cashier@shop:70000/book", true, Form, nullptr},
    AddressCase{"postgresql://cashier@shop", true, Form, nullptr},
    AddressCase{"postgresql://cashier@shop/", true, Form, nullptr},
    AddressCase{"postgresql://cashier@shop/book?sslmode=maybe", true, Form, nullptr},
    AddressCase{"postgresql://cashier@shop/book?colour=red", true, Form, nullptr},
    AddressCase{"postgresql://cashier@sh op/book", true, Form, nullptr},
    AddressCase{"postgresql://@shop/book", true, Form, nullptr},
    AddressCase{"postgresql://cashier@shop/a/b", true, Form, nullptr}));

} // namespace
