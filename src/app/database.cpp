// Implemented over the Firebird client interfaces.
