#!/usr/bin/env python3
"""The UTC of a CSV's GPS-seconds column with pandas and astropy, for bench/table.sh.

    pandas_table.py FILE COLUMN      (writes the table to standard output)

The work of `timeconv --from gps --column COLUMN FILE`, done the way a user of pandas and astropy
would do it: the table read with its cells as text (so the other columns come out as they went
in), the column taken to a Time array of GPS seconds, its UTC in ISO 8601 to the millisecond (with
23:59:60 inside an inserted second) put in as a column "utc" right after it, the table written
back as CSV.
"""
import sys
import warnings

import numpy as np
import pandas as pd
from astropy.time import Time
from astropy.utils import iers

# The leap seconds are final and astropy ships them: no download, no warning about the list's
# expiry or ERFA's "dubious year".
iers.conf.auto_download = False
warnings.simplefilter("ignore")


def main():
    path, column = sys.argv[1], sys.argv[2]
    table = pd.read_csv(path, dtype=str, keep_default_na=False)
    gps = Time(table[column].to_numpy(dtype=np.float64), format="gps")
    utc = gps.utc
    utc.precision = 3
    table.insert(table.columns.get_loc(column) + 1, "utc", np.char.add(utc.isot.astype(str), "Z"))
    table.to_csv(sys.stdout, index=False, lineterminator="\n")


if __name__ == "__main__":
    main()
