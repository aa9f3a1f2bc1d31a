// What the book server shows of a PostgreSQL connection string: never its password.
#include "PostgresOfferStore.h"

#include <gtest/gtest.h>

TEST(OfferConnectionText, PasswordsAreReplacedInEveryForm)
{
    const struct
    {
        const char* connection;
        const char* shown;
    } cases[] = {
        { "postgresql://reader:Pw0rd@db1:5432/offers", "postgresql://reader:***@db1:5432/offers" },
        { "postgres://reader:p@ss@db1/offers?sslmode=require",
            "postgres://reader:***@db1/offers?sslmode=require" },
        { "postgresql://reader@db1/offers?sslmode=require&password=Pw0rd&connect_timeout=2",
            "postgresql://reader@db1/offers?sslmode=require&password=***&connect_timeout=2" },
        { "host=db1 user=reader password=Pw0rd dbname=offers",
            "host=db1 user=reader password=*** dbname=offers" },
        { "host=db1 password = 'Pw 0\\'rd' dbname=offers", "host=db1 password = *** dbname=offers" },
        { "postgresql://reader@db1/offers", "postgresql://reader@db1/offers" },
        { "postgresql:///offers?host=/run/postgresql", "postgresql:///offers?host=/run/postgresql" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(folioquest::RedactedConnectionString(c.connection), c.shown) << c.connection;
}

// A database that cannot be reached is reported as unavailable (the server's 503), with the address it
// tried and without the password.
TEST(OfferConnectionText, UnreachableDatabaseIsUnavailableAndItsMessageHoldsNoPassword)
{
    folioquest::CPostgresOfferStore offers("postgresql://reader:Pw0rd-x81@127.0.0.1:1/offers", "", 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            offers.OffersFor("9780262033848");
            ADD_FAILURE() << "no database listens on port 1";
        } catch (const folioquest::OfferStoreUnavailable& error) {
            const std::string what = error.what();
            EXPECT_NE(
                what.find(
                    "cannot connect to the offers database at postgresql://reader:***@127.0.0.1:1/offers"),
                std::string::npos)
                << what;
            EXPECT_EQ(what.find("Pw0rd-x81"), std::string::npos) << what;
        }
        // A failed connection is not counted as open: the next request tries again.
        EXPECT_EQ(offers.OpenConnections(), 0u);
    }
}
