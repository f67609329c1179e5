def main():
    inside = 0
    for y in range(400):
        ci = y * 2.0 / 400 - 1.0
        for x in range(400):
            cr = x * 3.0 / 400 - 2.0
            zr = 0.0
            zi = 0.0
            n = 0
            while n < 100 and zr * zr + zi * zi < 4.0:
                t = zr * zr - zi * zi + cr
                zi = 2.0 * zr * zi + ci
                zr = t
                n += 1
            if n == 100:
                inside += 1
    return inside


print(main())
