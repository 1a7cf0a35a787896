print(string.format("%5.2f %q %x", 3.14159, "a\0b", 255), ("abc"):rep(3, ","), utf8.char(72, 228, 8364))
print(("hello world"):gsub("o", "0"), ("key=value"):match("(%w+)=(%w+)"), #string.rep("ab", 1000))
print(table.concat({ 1, 2, 3 }, "-"), select("#", table.unpack({ 1, nil, 3 }, 1, 3)))
