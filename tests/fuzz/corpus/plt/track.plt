OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,Track,0,0,2,8421376
2
  57.500000,  11.900000,1, -10.0,45000.5000000, 01-Jun-24, 12:00:00
  57.500100,  11.900200,0, -12.5,45000.5000100, 01-Jun-24, 12:00:01
